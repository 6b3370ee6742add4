#pragma once
// Parameters of the simple turn as the simple-turn page holds them. The page
// copies into this block; the reference-path generator converts the angles and
// the heading to radians in place, so a block is good for one call.

enum TurnTransition {
    TRANSITION_CLOTHOID = 0,   // 通常旋回: clothoid transition
    TRANSITION_STATIONARY = 1, // 止まりハンドル: the wheels are turned while standing
};

struct SimpleTurnParams {
    double m_dConvergeAngle = 30.0; // run-in angle, degrees
    double m_dDivergeAngle = 30.0;  // run-out angle, degrees
    double m_dArcAngle = 30.0;      // circular part, degrees
    double m_dRadius = 10.0;        // radius of kind m_nRadiusKind; Ro for the generator
    double m_dStraightBefore = 10.0;
    double m_dStraightAfter = 2.0;
    double m_dHeading = 0.0;        // degrees from north, counter-clockwise
    int m_nTurnDirection = 0;       // 0 counter-clockwise, 1 clockwise
    double m_dStartX = 0.0;
    double m_dStartY = 0.0;
    int m_nStartMethod = TRANSITION_CLOTHOID;
    int m_nEndMethod = TRANSITION_CLOTHOID;
    int m_nRadiusKind = 3; // RK_RO
    int m_bAutoStraights = 0;
};
