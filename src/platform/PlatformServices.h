#pragma once

#include <memory>
#include <string>

class AutomationServer;
class FileSystem;
class KeyValueStore;
class PrintQueue;
class ShellNotice;

// The platform's real parts. Each is defined by its back end in posix/ or win32/, in the file of
// the class it makes.
namespace platform {

// "MSProject.Application" and friends: COM on Windows; elsewhere our own server processes,
// started from `programFolder`.
std::unique_ptr<AutomationServer> createAutomationServer(const std::string& programFolder);
std::unique_ptr<FileSystem> createFileSystem();
std::unique_ptr<KeyValueStore> createKeyValueStore();
std::unique_ptr<ShellNotice> createShellNotice();
// The print system: CUPS, or the Windows spooler.
std::unique_ptr<PrintQueue> createPrintQueue();

} // namespace platform
