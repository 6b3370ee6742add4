#pragma once
// Theoretical radii of a vehicle in steady circular motion by the road-structure
// formula: from one radius of one kind to the others, the inner radius, the
// required width and two angles, with the report block.
#include <cstdint>
#include <string>
#include <vector>

class COutBone;

enum RadiusKind {
    RK_RW = 0, // outermost vehicle radius (outer front corner of the body)
    RK_RS = 1, // outermost axle radius (outer front wheel)
    RK_RC = 2, // vehicle centre radius (front end of the centre line)
    RK_RO = 3, // front-axle centre radius
};

class CRadiusEntry {
public:
    double m_dRadius = 0.0; // 0 = not set
    double m_dAngle = 0.0;  // against the rear-axle line, radians

    virtual ~CRadiusEntry() = default;
    void SetByAsin(double R, double d);
    void SetByLegs(double x, double y);
    double Projection() const;
};

class CRadiusCalc {
public:
    uint8_t m_bRearValid = 0;
    double m_dX1 = -1.0;
    double m_dX2 = -1.0;
    double m_dX3 = -1.0;
    CRadiusEntry m_entries[4];

    virtual ~CRadiusCalc() = default;
    bool FromRadius(int kind, double R, const COutBone* pOutline);
    bool ComputeEntry(int kind, const COutBone* pOutline);
    bool Convert(int kind, double R, const COutBone* pOutline);
};

class CRadiusFormula {
public:
    double m_dRw = 0.0;
    double m_dRs = 0.0;
    double m_dRc = 0.0;
    double m_dRo = 0.0;
    double m_dRi = 0.0;
    double m_dB = 0.0;
    double m_dX1 = -1.0;
    double m_dX2 = -1.0;
    double m_dX3 = -1.0;
    double m_dPhi = -1.0; // -1: not available
    double m_dAlpha = 0.0;
    uint8_t m_bRearValid = 0;
    // Which steps of the last Compute succeeded, so that the report never shows
    // values the formula could not give.
    uint8_t m_bRadiiValid = 0; // the four radii, X1, X2 and alpha
    uint8_t m_bInnerValid = 0; // the inner radius and the width

    virtual ~CRadiusFormula() = default;
    bool Compute(int kind, double R, const COutBone* pOutline);
    double GetRadius(int kind) const;
    void Report(std::vector<std::string>& report) const;
};

// The line written in place of the values when the formula gives none.
extern const char* const kFormulaFailedLine;
// The line written in place of Ri and B when the inner radius would be negative.
extern const char* const kInnerRadiusFailedLine;
