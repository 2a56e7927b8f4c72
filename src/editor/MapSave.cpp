#include "editor/MapSave.h"

namespace editor {

bool SaveFiles(platform::GameFiles& root, const std::vector<FileToSave>& files,
               std::string* error) {
  std::string why;
  auto fail = [&](const std::string& name) {
    if (error) *error = why.empty() ? name + ": cannot be written" : why;
    return false;
  };
  size_t written = 0;
  for (; written < files.size(); ++written) {
    const FileToSave& f = files[written];
    if (!root.WriteAll(f.Name + ".new", f.Bytes, &why)) break;
  }
  if (written < files.size()) {
    for (size_t i = 0; i < written; ++i) root.Remove(files[i].Name + ".new");
    return fail(files[written].Name);
  }
  for (const FileToSave& f : files) {
    if (root.Exists(f.Name)) {
      auto old = root.ReadAll(f.Name, &why);
      if (!old || !root.WriteAll(f.Name + ".bak", *old, &why)) {
        for (const FileToSave& g : files) root.Remove(g.Name + ".new");
        return fail(f.Name + ".bak");
      }
    }
  }
  for (const FileToSave& f : files)
    if (!root.Rename(f.Name + ".new", f.Name, &why)) return fail(f.Name);
  return true;
}

}  // namespace editor
