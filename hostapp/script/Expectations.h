#pragma once
// The checks of the expect steps. A failed check says what was found, in the words of the
// step ("focus medCia", "text \"VRG\"", "state edit", "no message").
#include <optional>
#include <string>
#include <vector>

#include "hostapp/script/ScriptStep.h"

namespace mac::hostapp::script {

// nullopt when the expectation holds, else what was found. messages are the texts of the
// message boxes shown since the previous expect message / nomessage; those two steps use
// them, and the caller starts a new window after them.
std::optional<std::string> CheckExpectation(const Step& step, const std::vector<std::string>& messages);

}  // namespace mac::hostapp::script
