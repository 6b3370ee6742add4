#pragma once
// DXF layer formats: on which layer, in which CAD colour and with which line
// type one kind of drawn object goes into a DXF file; and the program's one
// list of them, kept in the profile store.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geometry/value_list.h"

// A fixed default record.
struct DXFLayerFormatDefault {
    char key[50];
    char layer[50];
    int colour;
    int lineType;
};

class CDXFLayerFormat {
public:
    std::string strKey;   // names the record's profile value (UTF-8)
    std::string strLayer; // DXF layer name (UTF-8)
    int nColour = 0;      // CAD colour number 1..7
    int nLineType = 0;    // line-type index 0..4
    uint8_t bValid = 0;   // an invalid record has an empty layer name

    CDXFLayerFormat() = default;
    void Set(const std::string& key, const std::string& layer, int colour, int lineType);
    // Outside 1..7 becomes 7.
    void SetColour(int colour);
    void SetFromDefault(const DXFLayerFormatDefault& d);
    std::string GetLayerName() const { return bValid ? strLayer : std::string(); }
};

inline constexpr size_t kMaxLayerNameBytes = 255;

class CDXFLayerFormatList : public CValueList<CDXFLayerFormat> {
public:
    std::string strName; // the list's name (UTF-8)

    ~CDXFLayerFormatList() override = default;
    // Reads the records' values from the profile section when it holds a
    // non-zero "NumofFormat"; records are neither added nor removed.
    void LoadFormats(const std::string& section);
    // Writes "NumofFormat" and one value per record; an empty list writes nothing.
    virtual void SaveFormats(const std::string& section);
    // Distinct layer names in record order; nullptr for an empty list.
    std::unique_ptr<std::vector<std::string>> MakeLayerNameList() const;
};

inline constexpr const char* kDovUziruzFormatSection = "Settings\\DovUziruzFormat";

// The application's one layer-format list: three defaults, loaded at
// creation, saved when destroyed.
class CDovUziruzFormat : public CDXFLayerFormatList {
public:
    CDovUziruzFormat();
    ~CDovUziruzFormat() override;
    CDovUziruzFormat(const CDovUziruzFormat&) = delete;
    CDovUziruzFormat& operator=(const CDovUziruzFormat&) = delete;
    void Save();
};

// The three default records, in list order.
extern const DXFLayerFormatDefault kDovUziruzDefaults[3];
