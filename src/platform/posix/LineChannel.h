#pragma once

#include <cstddef>
#include <optional>
#include <string>

// One line of text at a time over a pair of file descriptors (a pipe pair or one socket). Lines
// longer than the limit are refused, so a peer cannot make us hold unbounded memory. Writing to a
// peer that has gone away fails instead of raising SIGPIPE. The descriptors stay the caller's.
class LineChannel {
public:
    static constexpr std::size_t defaultLimit = 64 * 1024 * 1024;

    LineChannel(int readFd, int writeFd, std::size_t limit = defaultLimit);

    enum class ReadResult { Line, End, TooLong, Error };
    // Reads up to the next '\n' (not included). End: the peer closed before a whole line.
    ReadResult readLine(std::string& line);
    // Writes the text and a '\n'; false when the peer is gone.
    bool writeLine(const std::string& line);

private:
    int m_readFd;
    int m_writeFd;
    std::size_t m_limit;
    std::string m_buffer;
};
