#pragma once
// Map names typed in the editor become file names under Data\Map\: only 1 to 15 bytes of
// letters, digits, '_' and '-' are taken, so no name can reach another folder or overflow the
// 16-byte name field.
#include <string>
#include <string_view>

namespace editor {

constexpr size_t kMaxMapName = 15;
// What a name box takes: more than a name may have, so that a name too long is refused with
// the reason rather than cut short without a word.
constexpr size_t kNameBoxLength = 40;

// Empty when the name is acceptable, else the one-line reason.
std::string MapNameProblem(std::string_view name);

}  // namespace editor
