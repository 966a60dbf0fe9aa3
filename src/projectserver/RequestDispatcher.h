#pragma once

#include <memory>
#include <string>

class ProjectApplication;

// The server's side of the wire protocol: one request in, one answer out.
//   request: {"id":n,"op":"get"|"call"|"default","object":0,"member":"...","args":[...],
//             "named":[["name",value],...]}
//   answer:  {"id":n,"ok":true,"value":...} or {"id":n,"ok":false,"error":"description"}
// Object 0 is the application. A malformed request gets a failure answer, never a crash.
class RequestDispatcher {
public:
    explicit RequestDispatcher(std::shared_ptr<ProjectApplication> application);
    std::string answer(const std::string& requestLine);
    bool quitRequested() const;

private:
    std::shared_ptr<ProjectApplication> m_application;
};
