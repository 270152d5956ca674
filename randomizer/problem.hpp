// The run's first problem: what the run's own steps record when they find one (the steps of
// a value return theirs instead).
#pragma once

#include "randomizer/records.hpp"

namespace randomizer {

extern Problem FirstProblem;
// Records a problem unless one is already recorded (the first one is the one that matters).
void Fail(int status, std::string text, std::string detail = {});
void Fail(Problem problem);
inline bool Failed() { return FirstProblem.status != kOk; }

} // namespace randomizer
