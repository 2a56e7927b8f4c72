// Figures and effects: demo/catalogue/{Figures,Actions,Effects}.txt as Data\Anm\*.Anm files.
// Drawing them is the slowest part of the demo, so the files are drawn side by side, one a
// processor; each is written when all are done, in the catalogue's order.
#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>

#include "figures/Figures.h"
#include "steps/Step.h"

int main(int argc, char** argv) {
  return demo::RunStep(argc, argv, "figures", [](demo::StepOutput& out) {
    std::vector<demo::FigureJob> jobs;
    std::vector<std::string> errors;
    demo::DemoFigures(out.Source() / "catalogue", jobs, errors);
    out.Fail(errors);
    std::vector<std::optional<std::vector<uint8_t>>> files(jobs.size());
    std::vector<std::string> why(jobs.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
      for (size_t i; (i = next++) < jobs.size();) files[i] = BuildAnm(jobs[i].draw(), &why[i]);
    };
    const size_t helpers =
        std::min<size_t>(jobs.size(), std::max(1u, std::thread::hardware_concurrency())) - 1;
    std::vector<std::thread> threads;
    for (size_t t = 0; t < helpers; ++t) threads.emplace_back(work);
    work();
    for (auto& t : threads) t.join();
    for (size_t i = 0; i < jobs.size(); ++i) {
      if (files[i])
        out.Write("Data/Anm/" + jobs[i].name + ".Anm", *files[i]);
      else
        out.Fail(jobs[i].name + ".Anm: " + why[i]);
    }
  });
}
