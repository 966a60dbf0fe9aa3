#pragma once

#include <QFile>

#include <string>

// The PDF printer's output file, written whole under a temporary name in the chosen folder and
// then renamed over the chosen name. The temporary file is made anew (never through a link that
// stands in its place), and the rename replaces the name itself, never what a link there points
// to. The name is replaced only when it is free or holds a regular file of this user; a link, a
// folder, a device or another user's file there fails the job and stays as it was.
class PdfOutputFile {
public:
    // Makes the temporary file; fails with Failure when the folder is missing or refuses it.
    explicit PdfOutputFile(std::string path);
    // Removes the temporary file unless it was committed.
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
    std::string m_path;
    std::string m_temporary;
    QFile m_file;
    bool m_committed = false;
};
