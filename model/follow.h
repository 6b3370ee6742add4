#pragma once
// Rear-axle follow rules and the quadratic solver they share. A rule gets the
// new front point F, the front point before the step P, the wheelbase a and the
// rear-axle centre R, and replaces R with the new rear-axle centre (or leaves
// it where it was when it finds no point).
#include "geometry/point.h"

enum FollowMethod {
    FOLLOW_JASO_A = 0,
    FOLLOW_JASO_B = 1,
    FOLLOW_JASO_C = 2,
    FOLLOW_ORIGINAL = 3, // the default
};

using FollowRoutine = void (*)(const CDPoint& F, const CDPoint& P, const double& a, CDPoint& R);

void FollowJasoA(const CDPoint& F, const CDPoint& P, const double& a, CDPoint& R);
void FollowJasoB(const CDPoint& F, const CDPoint& P, const double& a, CDPoint& R);
void FollowJasoC(const CDPoint& F, const CDPoint& P, const double& a, CDPoint& R);
void FollowOriginal(const CDPoint& F, const CDPoint& P, const double& a, CDPoint& R);

// The routine of a method number; nullptr for a number that names none.
FollowRoutine FollowRoutineFor(int method);
// The text the drawing-conditions page shows for a method; "" for an unknown number.
const char* FollowMethodText(int method);

// Solves a x^2 + b x + c = 0. Result codes: 10 two real roots (x1 the larger in
// magnitude), 11 negative discriminant (x1, x2 = real part -/+ imaginary size),
// 12 constant term 0 (0 and -b/a), 1 double root, 3 a = 0 (x1 = 0, x2 = -c/b),
// 0 no x fits, -1 every x fits (both roots DBL_MIN). Callers: below 1 no
// solution, 1..9 one root x1, 10 and above two roots.
int SolveQuadratic(double a, double b, double c, double* x1, double* x2);

// The message of a rule or of the pole-trailer solve that finds no point.
inline constexpr const char* kNoSolutionMessage = "有効解なし";

// "有効解なし" is shown at most once between two calls of BeginFollowMessages,
// so a rule that fails at every step of a run does not stop the user at every
// step. The run calls BeginFollowMessages when it starts (CCenterBone::BeginRun).
void BeginFollowMessages();
void ReportNoSolution();
// How many failures were reported (shown or not) since BeginFollowMessages.
int NoSolutionCount();
