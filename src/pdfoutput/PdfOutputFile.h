#pragma once

#include <QFile>

#include <string>

// The PDF printer's output file, written whole as a file without a name in the chosen folder and
// given a name only once it is complete: linked in under a temporary name and renamed over the
// chosen name at once. A server that ends before that, however it ends, leaves nothing behind.
// Where the file system can't make a file without a name, a temporary file ".NAME.XXXXXX" is made
// instead and removed when the job fails. The temporary file is made anew (never through a link
// that stands in its place), and the rename replaces the name itself, never what a link there
// points to. The name is replaced only when it is free or holds a regular file of this user; a
// link, a folder, a device or another user's file there fails the job and stays as it was.
class PdfOutputFile {
public:
    // Makes the file; fails with Failure when the folder is missing or refuses it.
    explicit PdfOutputFile(std::string path);
    // Removes a temporary file unless it was committed.
    ~PdfOutputFile();
    PdfOutputFile(const PdfOutputFile&) = delete;
    PdfOutputFile& operator=(const PdfOutputFile&) = delete;

    QIODevice& device() { return m_file; }
    // Puts the written file in place; fails with Failure, removing it, when it can't.
    void commit();

    // Why the name can't be replaced, or empty when it can: free, or a regular file of this
    // user.
    static std::string refusal(const std::string& path);

private:
    // Gives the unnamed file the temporary name; false when the system can't.
    bool linkUnnamed();

    std::string m_path;
    std::string m_folder;
    // The temporary name; empty while the file has none.
    std::string m_temporary;
    QFile m_file;
    bool m_committed = false;
};
