/*
 * Turns one line of the JSON wire protocol into one answer line. answer parses the line and copies
 * its id back; handle checks the request's shape, decodes arguments with JsonVariant and calls the
 * ProjectApplication. Only object 0, the application itself, can be named in a request, passed as
 * an argument or returned in a value. A malformed request becomes a BadRequest that answer gives a
 * fixed prefix; any other std::exception becomes the error text unchanged.
 */
#include "projectserver/RequestDispatcher.h"

#include "platform/AutomationServer.h"
#include "platform/posix/JsonVariant.h"
#include "platform/posix/ProtocolJson.h"
#include "projectserver/ProjectApplication.h"

using nlohmann::json;

RequestDispatcher::RequestDispatcher(std::shared_ptr<ProjectApplication> application)
    : m_application(std::move(application)) {}

bool RequestDispatcher::quitRequested() const {
    return m_application->quitRequested();
}

namespace {

// Not derived from std::exception, so only its own catch clause in answer takes it, and only it
// gets the malformed-request prefix.
struct BadRequest {
    std::string reason;
};

// The member of a request, or `fallback` when it has none; by reference, never copied.
const json& member(const json& request, const char* name, const json& fallback) {
    const auto found = request.find(name);
    return found == request.end() ? fallback : *found;
}

// The value a well-formed request asks of the application.
json handle(const json& request, const std::shared_ptr<ProjectApplication>& application) {
    if (!request.is_object())
        throw BadRequest{"the request is not a JSON object"};
    // Fallbacks for absent members: a missing op is null and fails the string check, a missing
    // object counts as 0, and missing args or named count as empty lists.
    static const json none;
    static const json zero(0);
    static const json noList = json::array();
    const json& op = member(request, "op", none);
    const json& object = member(request, "object", zero);
    if (!op.is_string())
        throw BadRequest{"the request names no operation"};
    // Any object other than 0 is refused, a string "0" included.
    if (object != zero)
        throw BadRequest{"the request names an object the server does not know"};

    // Maps each object found in a result to its id for encoding; only the application, id 0, can
    // appear, and any other object fails the whole call.
    auto objectId = [&application](const AutomationObject& o) {
        if (&o != application.get())
            throw Failure("Only the application object can be passed");
        return 0;
    };
    // The reverse, for arguments: id 0 decodes to the application, and any other id fails the
    // call.
    auto objectOf = [&application](int id) -> std::shared_ptr<AutomationObject> {
        if (id != 0)
            throw Failure("The request names an object the server does not know");
        return application;
    };
    auto memberName = [&]() {
        const json& name = member(request, "member", none);
        if (!name.is_string() || name.get<std::string>().empty())
            throw BadRequest{"the request names no member"};
        return name.get<std::string>();
    };

    const std::string operation = op.get<std::string>();
    if (operation == "default")
        return JsonVariant::encode(application->defaultValue(), objectId);
    if (operation == "get")
        return JsonVariant::encode(application->getProperty(memberName()), objectId);
    if (operation == "call") {
        const std::string name = memberName();
        const json& args = member(request, "args", noList);
        const json& named = member(request, "named", noList);
        if (!args.is_array() || !named.is_array())
            throw BadRequest{"the arguments are not lists"};
        std::vector<Variant> positional;
        for (const auto& a : args)
            positional.push_back(JsonVariant::decode(a, objectOf));
        std::vector<NamedArgument> namedArguments;
        for (const auto& n : named) {
            if (!n.is_array() || n.size() != 2 || !n[0].is_string())
                throw BadRequest{"a named argument is malformed"};
            namedArguments.push_back(
                {n[0].get<std::string>(), JsonVariant::decode(n[1], objectOf)});
        }
        // Positional and named arguments reach call in the order the request lists them.
        return JsonVariant::encode(application->call(name, positional, namedArguments), objectId);
    }
    throw BadRequest{"the operation \"" + operation + "\" is not known"};
}

} // namespace

std::string RequestDispatcher::answer(const std::string& requestLine) {
    json request = ProtocolJson::parse(requestLine);
    json response;
    // The id is sent back as it came; a deep one never gets here (the parse refuses it).
    response["id"] = json();
    if (request.is_object())
        if (const auto id = request.find("id"); id != request.end())
            response["id"] = std::move(*id);
    try {
        if (request.is_discarded())
            throw BadRequest{"the request is not valid JSON, or nests too deeply"};
        response["value"] = handle(request, m_application);
        response["ok"] = true;
    } catch (const BadRequest& bad) {
        response["ok"] = false;
        response["error"] = "Malformed request to the project server: " + bad.reason + ".";
    } catch (const std::exception& failure) {
        response["ok"] = false;
        response["error"] = failure.what();
    }
    // Compact output (indent -1) keeps the answer on one line; replace puts U+FFFD for invalid
    // UTF-8 in strings instead of throwing, so dump always yields an answer.
    return response.dump(-1, ' ', false, json::error_handler_t::replace);
}
