#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// One line of text at a time over a pair of file descriptors (a pipe pair or one socket). Lines
// longer than the limit are refused, so a peer cannot make us hold unbounded memory. Writing to a
// peer that has gone away fails instead of raising SIGPIPE. The descriptors stay the caller's.
//
// With a wait set, the channel never blocks on its own: before each read, and whenever a
// non-blocking descriptor is not ready, it asks the wait, which may give up (a deadline has
// passed, the program is told to stop). Without one, reads and writes block as the descriptors do.
class LineChannel {
public:
    static constexpr std::size_t defaultLimit = 64 * 1024 * 1024;

    // Waits until `fd` is ready for `events` (POLLIN or POLLOUT); false gives up.
    using Wait = std::function<bool(int fd, short events)>;

    LineChannel(int readFd, int writeFd, std::size_t limit = defaultLimit);

    void setWait(Wait wait) { m_wait = std::move(wait); }

    enum class ReadResult { Line, End, TooLong, Error, GaveUp };
    // Reads up to the next '\n' (not included). End: the peer closed before a whole line.
    // GaveUp: the wait gave up first.
    ReadResult readLine(std::string& line);
    // Writes the text and a '\n'; false when the peer is gone or the wait gave up.
    bool writeLine(const std::string& line);

private:
    int m_readFd;
    int m_writeFd;
    std::size_t m_limit;
    std::string m_buffer;
    std::size_t m_searched = 0; // the start of m_buffer holds no '\n' up to here
    Wait m_wait;
};
