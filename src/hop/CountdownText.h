#pragma once

#include <cstdint>
#include <string>

/// The count-down to the next free gift as the screens show it: days only when there are any
/// ("2.05:07:30"), then hours, minutes and seconds, each part truncated. The gameplay screen leaves
/// the hours unpadded ("5:07:30"), the gift panel pads them to two digits ("05:07:30"). A time
/// already past shows as zero.
class CountdownText {
public:
    /// ticks: 100-ns units.
    static std::string gameplay(std::int64_t ticks);
    static std::string panel(std::int64_t ticks);

private:
    static std::string format(std::int64_t ticks, bool padHours);
};
