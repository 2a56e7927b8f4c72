// Music and movies, encoded with FFmpeg. Encoders are not byte-for-byte stable across
// versions, so a file is replaced only when its new encoding differs.
#include "media/Encoder.h"
#include "media/Movies.h"
#include "steps/Step.h"

int main(int argc, char** argv) {
  return demo::RunStep(argc, argv, "media", [](demo::StepOutput& out) {
    for (const auto& tune : demo::DemoTunes())
      out.WriteVia("Data/MP3/" + tune.first, [&tune](const std::string& file, std::string* why) {
        return demo::EncodeMp3(file, tune.second, why);
      });
    for (const auto& movie : demo::DemoMovies())
      out.WriteVia("Data/" + movie.path, [&movie](const std::string& file, std::string* why) {
        return demo::EncodeMovie(movie, file, why);
      });
  });
}
