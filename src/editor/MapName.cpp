#include "editor/MapName.h"

namespace editor {

std::string MapNameProblem(std::string_view name) {
  if (name.empty()) return "the name is empty";
  if (name.size() > kMaxMapName) return "the name is longer than 15 letters";
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) return "only letters, digits, '_' and '-' may be used";
  }
  return {};
}

}  // namespace editor
