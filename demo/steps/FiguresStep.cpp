// Figures and effects: demo/catalogue/{Figures,Actions,Effects}.txt as Data\Anm\*.Anm files.
#include "figures/Figures.h"
#include "steps/Step.h"

int main(int argc, char** argv) {
  return demo::RunStep(argc, argv, "figures", [](demo::StepOutput& out) {
    std::vector<std::pair<std::string, AnmFileSpec>> figures;
    std::vector<std::string> errors;
    demo::DemoFigures(out.Source() / "catalogue", figures, errors);
    out.Fail(errors);
    for (const auto& [name, desc] : figures) {
      std::string error;
      if (auto bytes = BuildAnm(desc, &error))
        out.Write("Data/Anm/" + name + ".Anm", *bytes);
      else
        out.Fail(name + ".Anm: " + error);
    }
  });
}
