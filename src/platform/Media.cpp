#include "platform/Media.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/MediaDecoder.h"

#if defined(__EMSCRIPTEN__) && defined(MERIDIAN_MEDIA_LINKED)
extern "C" platform::MediaDecoder* MeridianOpenMedia(const std::string& path, std::string* error,
                                                     int rate);
#endif

namespace platform {
namespace {

// The places the module may be, in order: beside an installed program (its library folder,
// wherever the install was moved to), where the install put it, where the build made it.
std::vector<std::filesystem::path> ModulePlaces() {
  std::vector<std::filesystem::path> places;
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec)
    places.push_back(exe.parent_path().parent_path() / MERIDIAN_MEDIA_MODULE_LIBDIR / "meridian" /
                     MERIDIAN_MEDIA_MODULE_NAME);
  places.emplace_back(MERIDIAN_MEDIA_MODULE_INSTALLED);
  places.emplace_back(MERIDIAN_MEDIA_MODULE_BUILT);
  return places;
}

// Set when a load has been started on a thread, and when it is over.
std::atomic<bool> preload_started{false}, module_settled{false};

struct Module {
  OpenMediaFn open = nullptr;
  std::string error;
};

const Module& LoadModule() {
  static Module module;
  static std::once_flag once;
  std::call_once(once, [] {
#ifdef __EMSCRIPTEN__
  // A page loads no module: FFmpeg built for the web, when there is one, is linked in.
#ifdef MERIDIAN_MEDIA_LINKED
    module.open = MeridianOpenMedia;
#else
    module.error = "movies and music are not available in this web build (no FFmpeg for it)";
#endif
    return;
#endif
    std::string tried;
    for (const auto& place : ModulePlaces()) {
      std::error_code ec;
      if (!std::filesystem::exists(place, ec)) continue;
      // Kept for the rest of the run: decoders made by it may live until the end.
      void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!handle) {
        const char* why = dlerror();
        tried += (tried.empty() ? "" : "; ") + std::string(why ? why : place.string());
        continue;
      }
      if (auto* fn = reinterpret_cast<OpenMediaFn>(dlsym(handle, kOpenMediaSymbol))) {
        module.open = fn;
        return;
      }
      tried += (tried.empty() ? "" : "; ") + place.string() + " has no entry";
      dlclose(handle);
    }
    module.error = "the media module " MERIDIAN_MEDIA_MODULE_NAME " cannot be loaded" +
                   (tried.empty() ? std::string(" (not installed)") : ": " + tried);
  });
  module_settled = true;
  return module;
}

// The loading thread, joined at exit so that the run never ends in the middle of a load.
struct Preloader {
  std::thread thread;
  ~Preloader() {
    if (thread.joinable()) thread.join();
  }
};

}  // namespace

void PreloadMedia() {
#ifdef __EMSCRIPTEN__
  return;  // one thread in a page, and nothing to load
#endif
  static Preloader preloader;
  static std::once_flag once;
  std::call_once(once, [] {
    try {
      preloader.thread = std::thread([] { LoadModule(); });
      preload_started = true;
    } catch (const std::system_error&) {
      // No thread to spare: the first file to open loads the module itself.
    }
  });
}

bool MediaModuleReady() {
  return module_settled || !preload_started;
}

struct MediaFile::Impl {
  std::unique_ptr<MediaDecoder> decoder;
};

MediaFile::MediaFile() : impl_(std::make_unique<Impl>()) {}
MediaFile::~MediaFile() = default;

std::unique_ptr<MediaFile> MediaFile::Open(const std::string& path, std::string* error, int rate) {
  const Module& module = LoadModule();
  if (!module.open) {
    if (error) *error = module.error;
    return nullptr;
  }
  std::unique_ptr<MediaDecoder> decoder(module.open(path, error, rate));
  if (!decoder) return nullptr;
  std::unique_ptr<MediaFile> m(new MediaFile());
  m->impl_->decoder = std::move(decoder);
  return m;
}

bool MediaFile::HasVideo() const {
  return impl_->decoder->HasVideo();
}
bool MediaFile::HasAudio() const {
  return impl_->decoder->HasAudio();
}
int MediaFile::Width() const {
  return impl_->decoder->Width();
}
int MediaFile::Height() const {
  return impl_->decoder->Height();
}
bool MediaFile::NextFrame(int out_w, int out_h, std::vector<uint32_t>& argb, double* seconds,
                          Pcm* pcm) {
  return impl_->decoder->NextFrame(out_w, out_h, argb, seconds, pcm);
}
bool MediaFile::Rewind() {
  return impl_->decoder->Rewind();
}
bool MediaFile::DecodeAudio(Pcm& pcm, size_t frames) {
  return impl_->decoder->DecodeAudio(pcm, frames);
}

std::string MediaFile::Damage() const {
  return impl_->decoder->Damage();
}

bool MediaFile::DecodeAllAudio(Pcm& pcm, std::string* error) {
  if (!HasAudio()) {
    if (error) *error = "no sound in the file";
    return false;
  }
  while (DecodeAudio(pcm, 1 << 20)) {
  }
  return true;
}

}  // namespace platform
