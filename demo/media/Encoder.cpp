/*
 * Writes a movie file or an MP3 file with the FFmpeg libraries. EncodeMovie picks a container and
 * codecs from the extension of desc.path, opens a video encoder and, when there is sound, an audio
 * encoder, then writes the header, all audio, and every frame drawn by desc.draw after converting
 * it from BGRA to YUV420P. Output owns the container, encoders and packet for one encode, and its
 * Send moves frames through an encoder into the muxer. Streams must be added before the header is
 * written, and encoders are flushed with a null frame before the trailer.
 */
#include "media/Encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

namespace demo {
namespace {

// Turns an FFmpeg error code into its message text for the error strings below.
std::string Err(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, buf, sizeof buf);
  return buf;
}

// Holds everything one encode allocates; the format context owns the streams vs and as, so they
// are never freed on their own, and pkt is reused by every Send.
struct Output {
  AVFormatContext* oc = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* vs = nullptr;
  AVStream* as = nullptr;
  AVPacket* pkt = av_packet_alloc();
  // Runs on every early return, so callers just return false; encoders go first, then the file is
  // closed if it was opened, then the container.
  ~Output() {
    if (video) avcodec_free_context(&video);
    if (audio) avcodec_free_context(&audio);
    if (oc) {
      if (oc->pb) avio_closep(&oc->pb);
      avformat_free_context(oc);
    }
    av_packet_free(&pkt);
  }
  // Sends a frame (null flushes) and writes what comes out.
  int Send(AVCodecContext* c, AVStream* s, AVFrame* f) {
    int rc = avcodec_send_frame(c, f);
    if (rc < 0) return rc;
    // Drains every packet ready so far, converting its timestamps from the codec time base to the
    // stream's; for example pts 3 at 1/25 becomes 10800 if the muxer chose 1/90000.
    while ((rc = avcodec_receive_packet(c, pkt)) == 0) {
      av_packet_rescale_ts(pkt, c->time_base, s->time_base);
      pkt->stream_index = s->index;
      if ((rc = av_interleaved_write_frame(oc, pkt)) < 0) return rc;
    }
    // EAGAIN means the encoder needs more input and EOF means a flush finished, so both count as
    // success.
    return rc == AVERROR(EAGAIN) || rc == AVERROR_EOF ? 0 : rc;
  }
};

// Opens a stereo encoder at the given rate, preferring S16 or S16P (the last one listed wins) over
// the codec's first listed format. The time base 1/rate makes pts a sample count. On failure it
// sets *error, frees the context and returns null.
AVCodecContext* OpenAudio(Output& o, AVCodecID id, int rate, std::string* error) {
  const AVCodec* codec = avcodec_find_encoder(id);
  if (!codec) {
    *error = std::string("no encoder for ") + avcodec_get_name(id);
    return nullptr;
  }
  AVCodecContext* c = avcodec_alloc_context3(codec);
  c->sample_rate = rate;
  c->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
  c->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
  for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
    if (*f == AV_SAMPLE_FMT_S16P || *f == AV_SAMPLE_FMT_S16) c->sample_fmt = *f;
  c->bit_rate = 96000;
  c->time_base = AVRational{1, rate};
  if (o.oc->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  const int rc = avcodec_open2(c, codec, nullptr);
  if (rc < 0) {
    *error = "cannot open the audio encoder: " + Err(rc);
    avcodec_free_context(&c);
    return nullptr;
  }
  return c;
}

// Feeds the 22050 Hz stereo samples to the audio encoder at its own rate and layout.
bool WriteAudio(Output& o, const platform::Pcm& pcm, std::string* error) {
  AVCodecContext* c = o.audio;
  SwrContext* swr = nullptr;
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  // Converts interleaved S16 stereo at Mixer::kRate into the encoder's layout, format and rate.
  swr_alloc_set_opts2(&swr, &c->ch_layout, c->sample_fmt, c->sample_rate, &stereo,
                      AV_SAMPLE_FMT_S16, platform::Mixer::kRate, 0, nullptr);
  if (!swr || swr_init(swr) < 0) {
    *error = "cannot convert the sound for the encoder";
    swr_free(&swr);
    return false;
  }
  // A frame_size of 0 means the codec takes any size, so 1152 samples per frame are used.
  const int frame_size = c->frame_size > 0 ? c->frame_size : 1152;
  AVFrame* f = av_frame_alloc();
  int64_t pts = 0;
  // The samples are interleaved left/right pairs, so the frame count is half the sample count; an
  // empty pcm sends no frames and only flushes.
  const size_t in_frames = pcm.size() / 2;
  size_t fed = 0;
  bool ok = true;
  while (ok) {
    // Enough input for one encoder frame, then the resampler's tail at the end.
    const size_t take = std::min<size_t>(in_frames - fed, 1024);
    const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(pcm.data() + fed * 2)};
    if (take > 0) {
      // With no output buffer the resampler only stores the input; converted samples are pulled in
      // the loop below.
      swr_convert(swr, nullptr, 0, in, static_cast<int>(take));
      fed += take;
    }
    const bool last = fed >= in_frames;
    // Sends whole encoder frames while enough are buffered, and on the last pass also sends the
    // partial remainder.
    while (swr_get_out_samples(swr, 0) >= frame_size || (last && swr_get_out_samples(swr, 0) > 0)) {
      f->nb_samples = frame_size;
      f->format = c->sample_fmt;
      av_channel_layout_copy(&f->ch_layout, &c->ch_layout);
      f->sample_rate = c->sample_rate;
      if (av_frame_get_buffer(f, 0) < 0) {
        ok = false;
        break;
      }
      const int got = swr_convert(swr, f->data, frame_size, nullptr, 0);
      if (got <= 0) {
        av_frame_unref(f);
        break;
      }
      // For example, with 1152-sample frames and 400 left, 752 frames of silence fill the rest, so
      // every frame has the full size.
      if (got < frame_size)  // silence after the last samples
        av_samples_set_silence(f->data, got, frame_size - got, c->ch_layout.nb_channels,
                               c->sample_fmt);
      // pts counts samples: 0, 1152, 2304 and so on, matching the 1/rate time base.
      f->pts = pts;
      pts += frame_size;
      const int rc = o.Send(c, o.as, f);
      av_frame_unref(f);
      if (rc < 0) {
        *error = "audio encoding failed: " + Err(rc);
        ok = false;
        break;
      }
    }
    if (last) break;
  }
  av_frame_free(&f);
  swr_free(&swr);
  return ok && o.Send(c, o.as, nullptr) >= 0;
}

}  // namespace

bool EncodeMovie(const MovieSpec& desc, const std::string& out_path, std::string* error) {
  av_log_set_level(AV_LOG_ERROR);
  Output o;
  // Only ".mpg" or ".MPG" selects an MPEG program stream with MPEG-1 video and MP2 at 44100 Hz;
  // anything else gives AVI with MPEG-4 video and MP3 at 22050 Hz.
  const bool mpg = desc.path.size() >= 4 && (desc.path.substr(desc.path.size() - 4) == ".mpg" ||
                                             desc.path.substr(desc.path.size() - 4) == ".MPG");
  int rc = avformat_alloc_output_context2(&o.oc, nullptr, mpg ? "mpeg" : "avi", out_path.c_str());
  if (rc < 0 || !o.oc) {
    *error = "cannot make the container: " + Err(rc);
    return false;
  }
  const AVCodec* vcodec = avcodec_find_encoder(mpg ? AV_CODEC_ID_MPEG1VIDEO : AV_CODEC_ID_MPEG4);
  if (!vcodec) {
    *error = "no video encoder";
    return false;
  }
  o.video = avcodec_alloc_context3(vcodec);
  o.video->width = desc.width;
  o.video->height = desc.height;
  // A time base of 1/fps lets the frame index i serve directly as pts.
  o.video->time_base = AVRational{1, desc.fps};
  o.video->framerate = AVRational{desc.fps, 1};
  o.video->pix_fmt = AV_PIX_FMT_YUV420P;
  // A key frame every 12 frames.
  o.video->gop_size = 12;
  o.video->bit_rate = 2500000;
  o.video->thread_count = 1;  // the same bytes every build
  if (o.oc->oformat->flags & AVFMT_GLOBALHEADER) o.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if ((rc = avcodec_open2(o.video, vcodec, nullptr)) < 0) {
    *error = "cannot open the video encoder: " + Err(rc);
    return false;
  }
  // Parameters are copied after avcodec_open2, so any global header the encoder made goes into the
  // stream.
  o.vs = avformat_new_stream(o.oc, nullptr);
  avcodec_parameters_from_context(o.vs->codecpar, o.video);
  o.vs->time_base = o.video->time_base;
  if (!desc.sound.empty()) {
    o.audio = OpenAudio(o, mpg ? AV_CODEC_ID_MP2 : AV_CODEC_ID_MP3, mpg ? 44100 : 22050, error);
    if (!o.audio) return false;
    o.as = avformat_new_stream(o.oc, nullptr);
    avcodec_parameters_from_context(o.as->codecpar, o.audio);
    o.as->time_base = o.audio->time_base;
  }
  // The file is opened before the header is written; if either step fails, the Output destructor
  // closes and frees what was made.
  if ((rc = avio_open(&o.oc->pb, out_path.c_str(), AVIO_FLAG_WRITE)) < 0 ||
      (rc = avformat_write_header(o.oc, nullptr)) < 0) {
    *error = "cannot write " + out_path + ": " + Err(rc);
    return false;
  }
  // Sound first: the muxer interleaves by time.
  if (o.audio && !WriteAudio(o, desc.sound, error)) return false;

  // Source and destination sizes are equal, so only the pixel format changes.
  SwsContext* sws =
      sws_getContext(desc.width, desc.height, AV_PIX_FMT_BGRA, desc.width, desc.height,
                     AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
  AVFrame* f = av_frame_alloc();
  f->format = AV_PIX_FMT_YUV420P;
  f->width = desc.width;
  f->height = desc.height;
  av_frame_get_buffer(f, 0);
  // One 32-bit pixel per position, refilled by desc.draw for each frame; the source stride is
  // width times 4 bytes.
  std::vector<uint32_t> argb(static_cast<size_t>(desc.width) * desc.height);
  bool ok = true;
  for (int i = 0; i < desc.frames && ok; ++i) {
    desc.draw(i, argb);
    // The encoder may still reference the previous frame's buffer, so a private one is ensured
    // before overwriting.
    av_frame_make_writable(f);
    const uint8_t* src[1] = {reinterpret_cast<const uint8_t*>(argb.data())};
    const int stride[1] = {desc.width * 4};
    sws_scale(sws, src, stride, 0, desc.height, f->data, f->linesize);
    f->pts = i;
    if ((rc = o.Send(o.video, o.vs, f)) < 0) {
      *error = "video encoding failed: " + Err(rc);
      ok = false;
    }
  }
  av_frame_free(&f);
  sws_freeContext(sws);
  if (!ok || o.Send(o.video, o.vs, nullptr) < 0) return false;
  if ((rc = av_write_trailer(o.oc)) < 0) {
    *error = "cannot finish " + out_path + ": " + Err(rc);
    return false;
  }
  return true;
}

// Uses the same path as the movie's sound: an MP3 container holding only a 22050 Hz stereo stream.
bool EncodeMp3(const std::string& path, const platform::Pcm& pcm, std::string* error) {
  av_log_set_level(AV_LOG_ERROR);
  Output o;
  int rc = avformat_alloc_output_context2(&o.oc, nullptr, "mp3", path.c_str());
  if (rc < 0 || !o.oc) {
    *error = "cannot make an MP3 file: " + Err(rc);
    return false;
  }
  o.audio = OpenAudio(o, AV_CODEC_ID_MP3, 22050, error);
  if (!o.audio) return false;
  o.as = avformat_new_stream(o.oc, nullptr);
  avcodec_parameters_from_context(o.as->codecpar, o.audio);
  o.as->time_base = o.audio->time_base;
  if ((rc = avio_open(&o.oc->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0 ||
      (rc = avformat_write_header(o.oc, nullptr)) < 0) {
    *error = "cannot write " + path + ": " + Err(rc);
    return false;
  }
  if (!WriteAudio(o, pcm, error)) return false;
  if ((rc = av_write_trailer(o.oc)) < 0) {
    *error = "cannot finish " + path + ": " + Err(rc);
    return false;
  }
  return true;
}

}  // namespace demo
