#pragma once
// The automation driver: one JSON object per line on standard input, one JSON answer per line on
// standard output ({"ok":true,...} or {"ok":false,"error":"..."}). Log lines go to standard error.
// Each operation is one function in the table at the end of Driver.cpp, found by its "op" name.
#include <iosfwd>
#include <string>
#include <nlohmann/json.hpp>

class Engine;

class Driver {
public:
    explicit Driver(Engine& engine) : engine_(engine) {}
    /// Answers one request line. Sets `quit` when the request was {"op":"quit"}.
    nlohmann::json Handle(const std::string& line, bool& quit);
    /// Reads requests until quit or end of input; returns the exit status.
    int Run(std::istream& in, std::ostream& out);

private:
    nlohmann::json Op(const nlohmann::json& req, bool& quit);
    Engine& engine_;
};
