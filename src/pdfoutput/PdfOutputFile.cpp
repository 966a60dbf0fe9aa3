#include "pdfoutput/PdfOutputFile.h"

#include "platform/Failure.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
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
    const std::string folder = target.parent_path().string();
    struct stat st {};
    if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw Failure("The folder of the PDF file " + inQuotes(m_path) + " does not exist.");
    if (const std::string why = refusal(m_path); !why.empty())
        throw Failure("The PDF can't be saved: " + why + ".");
    // O_EXCL makes it anew: a link planted under this name is not followed.
    m_temporary = folder + "/." + target.filename().string().substr(0, 200) + ".XXXXXX";
    const int fd = ::mkostemp(m_temporary.data(), O_CLOEXEC);
    if (fd < 0)
        throw Failure("The PDF file " + inQuotes(m_path) + " cannot be written (" +
                      std::strerror(errno) + ").");
    ::fchmod(fd, newFileMode());
    if (!m_file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        ::unlink(m_temporary.c_str());
        throw Failure("The PDF file " + inQuotes(m_path) + " cannot be written.");
    }
}

PdfOutputFile::~PdfOutputFile() {
    if (!m_committed) {
        m_file.close();
        ::unlink(m_temporary.c_str());
    }
}

void PdfOutputFile::commit() {
    const bool written = m_file.flush() && ::fsync(m_file.handle()) == 0;
    const std::string error = m_file.errorString().toStdString();
    m_file.close();
    if (!written)
        throw Failure("The PDF file " + inQuotes(m_path) + " cannot be written (" + error + ").");
    // Looked at again just before: rename replaces a link itself, so a link that appears in
    // between is replaced rather than followed, and nothing else is written through.
    if (const std::string why = refusal(m_path); !why.empty())
        throw Failure("The PDF can't be saved: " + why + ".");
    if (::rename(m_temporary.c_str(), m_path.c_str()) != 0)
        throw Failure("The PDF file " + inQuotes(m_path) + " cannot be written (" +
                      std::strerror(errno) + ").");
    m_committed = true;
}
