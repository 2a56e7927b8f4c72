// Tables and texts: demo/data/*.txt as the game's binary tables and Big5 message files.
#include "data/DataFiles.h"
#include "steps/Step.h"

int main(int argc, char** argv) {
  return demo::RunStep(argc, argv, "data", [](demo::StepOutput& out) {
    std::vector<demo::BuiltFile> files;
    std::vector<std::string> errors;
    if (!demo::BuildDemoData(out.Source() / "data", files, errors) && errors.empty())
      out.Fail("data: the tables are incomplete");
    out.Fail(errors);
    for (const auto& f : files) out.Write(f);
  });
}
