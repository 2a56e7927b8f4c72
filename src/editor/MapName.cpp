/*
 * Returns an empty string for an acceptable map name, else the reason for the first rule it
 * breaks, checked in order: empty, too long, bad character.
 */
#include "editor/MapName.h"

namespace editor {

std::string MapNameProblem(std::string_view name) {
  if (name.empty()) return "是空的";
  if (name.size() > kMaxMapName) return "超過 15 個字母";
  for (const char c : name) {
    // Bytes are tested against ASCII ranges, so any byte of a multi-byte character fails here.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) return "只能用英文字母、數字、「_」與「-」";
  }
  return {};
}

}  // namespace editor
