#include "pdfoutput/PdfOutputFile.h"

#include "platform/Failure.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string inQuotes(const std::string& path) {
    return "\"" + path + "\"";
}

// The permissions a new file gets from the user's mask, as an ordinary open would give it.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Six letters or digits for a temporary name.
std::string randomSuffix() {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    std::string suffix;
    for (int i = 0; i < 6; ++i)
        suffix += letters[pick(generator)];
    return suffix;
}

} // namespace

std::string PdfOutputFile::refusal(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? std::string()
                               : "the PDF file " + inQuotes(path) +
                                     " can't be looked at: " + std::strerror(errno);
    if (S_ISLNK(st.st_mode))
        return "the PDF file " + inQuotes(path) +
               " is a symbolic link; the PDF printer does not write through links";
    if (S_ISDIR(st.st_mode))
        return "the PDF file " + inQuotes(path) + " is a folder";
    if (!S_ISREG(st.st_mode))
        return "the PDF file " + inQuotes(path) + " is not a regular file";
    if (st.st_uid != ::geteuid())
        return "the PDF file " + inQuotes(path) + " belongs to another user";
    return {};
}

PdfOutputFile::PdfOutputFile(std::string path) : m_path(std::move(path)) {
    const std::filesystem::path target(m_path);
    m_folder = target.parent_path().string();
    struct stat st {};
    if (m_folder.empty() || ::stat(m_folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw Failure("The folder of the PDF file " + inQuotes(m_path) + " does not exist.");
    if (const std::string why = refusal(m_path); !why.empty())
        throw Failure("The PDF can't be saved: " + why + ".");
    // A file without a name vanishes with the server, whenever and however that ends.
    int fd = ::open(m_folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // O_EXCL makes it anew: a link planted under this name is not followed.
        m_temporary = m_folder + "/." + target.filename().string().substr(0, 200) + ".XXXXXX";
        fd = ::mkostemp(m_temporary.data(), O_CLOEXEC);
        if (fd < 0)
            m_temporary.clear();
        else
            ::fchmod(fd, newFileMode());
    }
    if (fd < 0)
        throw Failure("The PDF file " + inQuotes(m_path) + " cannot be written (" +
                      std::strerror(errno) + ").");
    if (!m_file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (!m_temporary.empty())
            ::unlink(m_temporary.c_str());
        throw Failure("The PDF file " + inQuotes(m_path) + " cannot be written.");
    }
}

PdfOutputFile::~PdfOutputFile() {
    if (!m_committed) {
        m_file.close();
        if (!m_temporary.empty())
            ::unlink(m_temporary.c_str());
    }
}

bool PdfOutputFile::linkUnnamed() {
    const std::string name = std::filesystem::path(m_path).filename().string().substr(0, 200);
    const std::string descriptor = "/proc/self/fd/" + std::to_string(m_file.handle());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temporary = m_folder + "/." + name + "." + randomSuffix();
        // Through /proc for an ordinary user; the empty path needs a privilege, and serves
        // where /proc is not mounted.
        if (::linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, temporary.c_str(),
                     AT_SYMLINK_FOLLOW) == 0 ||
            (errno == ENOENT &&
             ::linkat(m_file.handle(), "", AT_FDCWD, temporary.c_str(), AT_EMPTY_PATH) == 0)) {
            m_temporary = std::move(temporary);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

void PdfOutputFile::commit() {
    const bool written = m_file.flush() && ::fsync(m_file.handle()) == 0;
    const std::string error = m_file.errorString().toStdString();
    if (!written) {
        m_file.close();
        throw Failure("The PDF file " + inQuotes(m_path) + " cannot be written (" + error + ").");
    }
    // Looked at again just before: rename replaces a link itself, so a link that appears in
    // between is replaced rather than followed, and nothing else is written through.
    if (const std::string why = refusal(m_path); !why.empty()) {
        m_file.close();
        throw Failure("The PDF can't be saved: " + why + ".");
    }
    if (m_temporary.empty() && !linkUnnamed()) {
        const int linkError = errno;
        m_file.close();
        throw Failure("The PDF file " + inQuotes(m_path) + " cannot be written (" +
                      std::strerror(linkError) + ").");
    }
    m_file.close();
    if (::rename(m_temporary.c_str(), m_path.c_str()) != 0)
        throw Failure("The PDF file " + inQuotes(m_path) + " cannot be written (" +
                      std::strerror(errno) + ").");
    m_committed = true;
}
