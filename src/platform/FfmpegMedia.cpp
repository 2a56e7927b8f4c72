// The FFmpeg side of MediaFile, built as a module of its own that the engine loads when the
// first movie or music opens: FFmpeg and the libraries it pulls in cost a start-up nothing.
#include "platform/MediaDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace platform {

// FFmpeg's demuxer names: AVI, MPEG-1/2 program stream, MPEG elementary video, MP3, WAV.
constexpr char kMediaFormats[] = "avi,mpeg,mpegvideo,mp3,wav";

namespace {

struct Impl {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  int video_index = -1, audio_index = -1;
  SwsContext* sws = nullptr;
  int sws_w = 0, sws_h = 0, sws_src_fmt = -1;
  SwrContext* swr = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  bool eof = false;
  int rate = Mixer::kDeviceRate;
  int64_t first_ts = AV_NOPTS_VALUE;  // frames are timed from the first one
  int64_t frames_out = 0;
  int64_t audio_frames_out = 0;  // at the file's own rate, to set against the length it declares
  std::vector<uint8_t> resampled;
  // Why the file did not play to the end it declares; empty while it has not shown.
  std::string damage;

  ~Impl() {
    if (sws) sws_freeContext(sws);
    if (swr) swr_free(&swr);
    if (frame) av_frame_free(&frame);
    if (packet) av_packet_free(&packet);
    if (video) avcodec_free_context(&video);
    if (audio) avcodec_free_context(&audio);
    if (format) avformat_close_input(&format);
  }

  void NoteDamage(const std::string& why) {
    if (damage.empty()) damage = why;
  }

  // Reads the next packet; a read that stops short of the end or a packet cut short is damage.
  int ReadPacket() {
    const int rc = av_read_frame(format, packet);
    if (rc < 0 && rc != AVERROR_EOF)
      NoteDamage("cannot be read to its end (" + Error(rc) + ")");
    else if (rc >= 0 && (packet->flags & AV_PKT_FLAG_CORRUPT))
      NoteDamage("is cut short or damaged");
    return rc;
  }

  int Send(AVCodecContext* codec, const AVPacket* p) {
    const int rc = avcodec_send_packet(codec, p);
    if (rc == AVERROR_INVALIDDATA) NoteDamage("holds data that does not decode");
    return rc;
  }

  // At the end: a file that stops well before the length its header declares was cut short.
  // Lengths estimated from the bit rate or from the last time stamp are no declaration.
  void CheckLength() {
    // A decoder may drop a frame or two at the start without any damage.
    constexpr int64_t kFramesAllowedMissing = 2;
    constexpr double kSecondsAllowedMissing = 0.25;
    if (video) {
      const AVStream* s = format->streams[video_index];
      if (s->nb_frames > 0 && frames_out + kFramesAllowedMissing < s->nb_frames)
        NoteDamage("ends after " + std::to_string(frames_out) + " of the " +
                   std::to_string(s->nb_frames) + " pictures it declares");
    }
    if (audio && format->duration_estimation_method == AVFMT_DURATION_FROM_STREAM) {
      const AVStream* s = format->streams[audio_index];
      const int file_rate = audio->sample_rate;
      if (s->duration > 0 && file_rate > 0 && audio_frames_out > 0) {
        const double declared = static_cast<double>(s->duration) * av_q2d(s->time_base);
        const double decoded = static_cast<double>(audio_frames_out) / file_rate;
        if (decoded + kSecondsAllowedMissing < declared) {
          char text[96];
          std::snprintf(text, sizeof text, "ends after %.1f of the %.1f seconds it declares",
                        decoded, declared);
          NoteDamage(text);
        }
      }
    }
  }

  static std::string Error(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
  }

  AVCodecContext* OpenDecoder(int index) {
    const AVCodecParameters* par = format->streams[index]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec) return nullptr;
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    if (!ctx || avcodec_parameters_to_context(ctx, par) < 0 ||
        avcodec_open2(ctx, codec, nullptr) < 0) {
      avcodec_free_context(&ctx);
      return nullptr;
    }
    return ctx;
  }

  // Converts the decoded audio frame and appends it.
  void AppendAudio(Pcm* pcm) {
    audio_frames_out += frame->nb_samples;
    if (!pcm) return;
    if (!swr) {
      AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
      AVChannelLayout in{};  // the copy frees what the target holds, so it starts empty
      if (av_channel_layout_copy(&in, &frame->ch_layout) < 0 || in.nb_channels == 0)
        av_channel_layout_default(&in, std::max(1, audio->ch_layout.nb_channels));
      if (swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_S16, rate, &in,
                              static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0,
                              nullptr) < 0 ||
          swr_init(swr) < 0) {
        av_channel_layout_uninit(&in);
        if (swr) swr_free(&swr);
        return;
      }
      av_channel_layout_uninit(&in);
    }
    const int max_out = swr_get_out_samples(swr, frame->nb_samples);
    if (max_out <= 0) return;
    resampled.resize(static_cast<size_t>(max_out) * 4);
    uint8_t* out_planes[1] = {resampled.data()};
    const int got =
        swr_convert(swr, out_planes, max_out, const_cast<const uint8_t**>(frame->extended_data),
                    frame->nb_samples);
    if (got <= 0) return;
    const auto* s = reinterpret_cast<const int16_t*>(resampled.data());
    pcm->insert(pcm->end(), s, s + static_cast<size_t>(got) * 2);
  }

  void ToArgb(int out_w, int out_h, std::vector<uint32_t>& argb) {
    if (!sws || sws_w != out_w || sws_h != out_h || sws_src_fmt != frame->format) {
      if (sws) sws_freeContext(sws);
      // Full-range JPEG pixels are named as ordinary ones with their range set, which keeps
      // swscale from warning about every frame.
      AVPixelFormat src = static_cast<AVPixelFormat>(frame->format);
      bool full_range = frame->color_range == AVCOL_RANGE_JPEG;
      switch (src) {
        case AV_PIX_FMT_YUVJ420P:
          src = AV_PIX_FMT_YUV420P, full_range = true;
          break;
        case AV_PIX_FMT_YUVJ422P:
          src = AV_PIX_FMT_YUV422P, full_range = true;
          break;
        case AV_PIX_FMT_YUVJ444P:
          src = AV_PIX_FMT_YUV444P, full_range = true;
          break;
        default:
          break;
      }
      sws = sws_getContext(frame->width, frame->height, src, out_w, out_h, AV_PIX_FMT_BGRA,
                           SWS_BILINEAR, nullptr, nullptr, nullptr);
      if (!sws) return;
      if (full_range) {
        int *inv, *tab, src_range, dst_range, brightness, contrast, saturation;
        if (sws_getColorspaceDetails(sws, &inv, &src_range, &tab, &dst_range, &brightness,
                                     &contrast, &saturation) >= 0)
          sws_setColorspaceDetails(sws, inv, 1, tab, dst_range, brightness, contrast, saturation);
      }
      sws_w = out_w;
      sws_h = out_h;
      sws_src_fmt = frame->format;
    }
    argb.resize(static_cast<size_t>(out_w) * out_h);
    uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(argb.data())};
    int stride[1] = {out_w * 4};
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
    for (auto& p : argb) p |= 0xFF000000u;
  }
};

// FFmpeg reports a damaged stream only on its log; while a file decodes, the log's errors are
// taken as that file's damage instead of being printed, so the game and the check can say which
// file is damaged in their own one line.
thread_local Impl* decoding = nullptr;

void TakeLogLine(void* avcl, int level, const char* fmt, va_list args) {
  if (!decoding) {
    av_log_default_callback(avcl, level, fmt, args);
    return;
  }
  if (level > AV_LOG_ERROR) return;
  char line[160];
  std::vsnprintf(line, sizeof line, fmt, args);
  std::string text = line;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  decoding->NoteDamage("holds data that does not decode (" + text + ")");
}

class Decoding {
 public:
  explicit Decoding(Impl& d) : before_(decoding) { decoding = &d; }
  ~Decoding() { decoding = before_; }
  Decoding(const Decoding&) = delete;
  Decoding& operator=(const Decoding&) = delete;

 private:
  Impl* before_;
};

class FfmpegDecoder final : public MediaDecoder {
 public:
  bool HasVideo() const override;
  bool HasAudio() const override;
  int Width() const override;
  int Height() const override;
  bool NextFrame(int out_w, int out_h, std::vector<uint32_t>& argb, double* seconds,
                 Pcm* pcm) override;
  bool Rewind() override;
  bool DecodeAudio(Pcm& pcm, size_t frames) override;
  std::string Damage() const override { return impl_->damage; }

  std::unique_ptr<Impl> impl_ = std::make_unique<Impl>();
};

}  // namespace

MediaDecoder* OpenFfmpegDecoder(const std::string& path, std::string* error, int rate) {
  std::unique_ptr<FfmpegDecoder> m(new FfmpegDecoder());
  Impl& d = *m->impl_;
  d.rate = std::clamp(rate, Mixer::kMinRate, Mixer::kMaxRate);
  av_log_set_callback(TakeLogLine);
  // The reason reaches the caller's one message; FFmpeg's own lines would repeat it.
  av_log_set_level(AV_LOG_FATAL);
  // Without limits FFmpeg guesses the container from the bytes, and some containers (HLS and
  // other playlists, concat lists) open further files or URLs named inside them.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "format_whitelist", kMediaFormats, 0);
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  int rc = avformat_open_input(&d.format, path.c_str(), nullptr, &options);
  av_dict_free(&options);
  av_log_set_level(AV_LOG_ERROR);
  if (rc < 0) {
    d.format = nullptr;
    if (error)
      *error = rc == AVERROR(EINVAL) ? "not an AVI, MPEG, MP3 or WAV file" : Impl::Error(rc);
    return nullptr;
  }
  if ((rc = avformat_find_stream_info(d.format, nullptr)) < 0) {
    if (error) *error = Impl::Error(rc);
    return nullptr;
  }
  d.video_index = av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  d.audio_index = av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (d.video_index >= 0 && !(d.video = d.OpenDecoder(d.video_index))) d.video_index = -1;
  if (d.audio_index >= 0 && !(d.audio = d.OpenDecoder(d.audio_index))) d.audio_index = -1;
  if (d.video_index < 0 && d.audio_index < 0) {
    if (error) *error = "no stream that can be decoded";
    return nullptr;
  }
  d.packet = av_packet_alloc();
  d.frame = av_frame_alloc();
  return m.release();
}

bool FfmpegDecoder::HasVideo() const {
  return impl_->video != nullptr;
}
bool FfmpegDecoder::HasAudio() const {
  return impl_->audio != nullptr;
}
int FfmpegDecoder::Width() const {
  return impl_->video ? impl_->video->width : 0;
}
int FfmpegDecoder::Height() const {
  return impl_->video ? impl_->video->height : 0;
}

bool FfmpegDecoder::NextFrame(int out_w, int out_h, std::vector<uint32_t>& argb, double* seconds,
                              Pcm* pcm) {
  Impl& d = *impl_;
  const Decoding routed(d);
  for (;;) {
    // A frame the video decoder already holds comes first.
    if (d.video) {
      const int rc = avcodec_receive_frame(d.video, d.frame);
      if (rc == 0) {
        const AVRational tb = d.format->streams[d.video_index]->time_base;
        const int64_t ts =
            d.frame->best_effort_timestamp != AV_NOPTS_VALUE ? d.frame->best_effort_timestamp : 0;
        if (d.first_ts == AV_NOPTS_VALUE) d.first_ts = ts;
        // AVI and MPEG-1 run at a constant rate: frame n is shown at n / rate. The stored
        // timestamps of AVI files are decode times, which decoders shift at the start.
        const AVRational rate = d.format->streams[d.video_index]->r_frame_rate;
        if (seconds)
          *seconds = rate.num > 0 && rate.den > 0
                         ? static_cast<double>(d.frames_out) * rate.den / rate.num
                         : static_cast<double>(ts - d.first_ts) * av_q2d(tb);
        ++d.frames_out;
        d.ToArgb(out_w, out_h, argb);
        av_frame_unref(d.frame);
        return true;
      }
      if (rc == AVERROR_EOF) {
        d.CheckLength();
        return false;
      }
      if (rc != AVERROR(EAGAIN)) d.NoteDamage("holds a picture that does not decode");
    }
    if (d.eof) {
      if (!d.video) return false;
      continue;
    }
    const int rc = d.ReadPacket();
    if (rc < 0) {
      // The end: flush both decoders.
      d.eof = true;
      if (d.video) avcodec_send_packet(d.video, nullptr);
      if (d.audio && avcodec_send_packet(d.audio, nullptr) >= 0)
        while (avcodec_receive_frame(d.audio, d.frame) == 0) {
          d.AppendAudio(pcm);
          av_frame_unref(d.frame);
        }
      if (!d.video) {
        d.CheckLength();
        return false;
      }
      continue;
    }
    if (d.packet->stream_index == d.audio_index && d.audio) {
      if (d.Send(d.audio, d.packet) >= 0)
        while (avcodec_receive_frame(d.audio, d.frame) == 0) {
          d.AppendAudio(pcm);
          av_frame_unref(d.frame);
        }
    } else if (d.packet->stream_index == d.video_index && d.video) {
      d.Send(d.video, d.packet);
    }
    av_packet_unref(d.packet);
  }
}

bool FfmpegDecoder::Rewind() {
  Impl& d = *impl_;
  if (av_seek_frame(d.format, -1, 0, AVSEEK_FLAG_BACKWARD) < 0 &&
      avformat_seek_file(d.format, -1, INT64_MIN, 0, INT64_MAX, 0) < 0)
    return false;
  if (d.video) avcodec_flush_buffers(d.video);
  if (d.audio) avcodec_flush_buffers(d.audio);
  // The resampler may hold samples of the old position; it is made again on the next frame.
  if (d.swr) swr_free(&d.swr);
  d.eof = false;
  d.first_ts = AV_NOPTS_VALUE;
  d.frames_out = 0;
  d.audio_frames_out = 0;
  return true;
}

bool FfmpegDecoder::DecodeAudio(Pcm& pcm, size_t frames) {
  Impl& d = *impl_;
  const Decoding routed(d);
  if (!d.audio) return false;
  const size_t want = pcm.size() + frames * 2;
  const size_t before = pcm.size();
  auto drain = [&] {
    while (avcodec_receive_frame(d.audio, d.frame) == 0) {
      d.AppendAudio(&pcm);
      av_frame_unref(d.frame);
    }
  };
  while (pcm.size() < want && !d.eof) {
    if (d.ReadPacket() < 0) {
      // The end: what the decoder still holds comes out.
      d.eof = true;
      if (avcodec_send_packet(d.audio, nullptr) >= 0) drain();
      d.CheckLength();
      break;
    }
    if (d.packet->stream_index == d.audio_index && d.Send(d.audio, d.packet) >= 0) drain();
    av_packet_unref(d.packet);
  }
  return pcm.size() > before || !d.eof;
}

}  // namespace platform

extern "C" __attribute__((visibility("default"))) platform::MediaDecoder* MeridianOpenMedia(
    const std::string& path, std::string* error, int rate) {
  return platform::OpenFfmpegDecoder(path, error, rate);
}
