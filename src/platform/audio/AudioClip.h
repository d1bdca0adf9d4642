#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace eng {

/// Why a clip could not be read or written: the file and what is wrong with it.
struct AudioClipError {
    std::string file;
    std::string reason;
};

/// PCM sound data: signed 16-bit samples, interleaved by channel. Immutable once shared; sources
/// hold it through shared_ptr, so a clip lives as long as some source or asset table uses it.
class AudioClip {
public:
    AudioClip() = default;
    AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);

    /// Reads a RIFF/WAVE file with 8- or 16-bit PCM, mono or stereo. Any other content is an error.
    static std::shared_ptr<const AudioClip> loadWav(const std::filesystem::path& path, AudioClipError& error);
    /// Parses WAV bytes already in memory; `file` only names the source in the error.
    static std::shared_ptr<const AudioClip> parseWav(const std::vector<uint8_t>& bytes, const std::string& file,
                                                     AudioClipError& error);
    /// The clip as a 16-bit PCM WAV file image.
    std::vector<uint8_t> toWav() const;
    /// Writes the WAV file image; false (with error set) when the file cannot be written.
    bool saveWav(const std::filesystem::path& path, AudioClipError& error) const;

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    /// Frames = samples per channel.
    std::size_t frames() const { return channels_ > 0 ? samples_.size() / static_cast<std::size_t>(channels_) : 0; }
    /// Length in seconds at pitch 1.
    double length() const { return sampleRate_ > 0 ? static_cast<double>(frames()) / sampleRate_ : 0.0; }
    const std::vector<int16_t>& samples() const { return samples_; }
    /// Process-unique id, used by devices to cache their own copy of the data.
    uint64_t id() const { return id_; }

private:
    std::string name_;
    int sampleRate_ = 0;
    int channels_ = 0;
    std::vector<int16_t> samples_;
    uint64_t id_ = 0;
};

} // namespace eng
