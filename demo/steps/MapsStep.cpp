// Maps: the object pictures of demo/catalogue/Props.txt, and each source of demo/maps/ as its
// floor, map, people and cell files.
#include "maps/Maps.h"
#include "maps/Props.h"
#include "steps/Step.h"

int main(int argc, char** argv) {
  return demo::RunStep(argc, argv, "maps", [](demo::StepOutput& out) {
    std::vector<demo::PropArt> props;
    std::vector<demo::BuiltFile> files;
    std::vector<std::string> errors;
    demo::LoadProps(out.Source() / "catalogue" / "Props.txt", props, errors);
    demo::BuildDemoMaps(out.Source() / "maps", props, files, errors);
    out.Fail(errors);
    for (const auto& f : files) out.Write(f);
  });
}
