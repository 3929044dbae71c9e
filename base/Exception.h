#pragma once
// The error every layer throws for a fault the user must see. The message loop's
// exception event shows Message in an error box; nothing else is attached to it.
#include <exception>
#include <string>
#include <utility>

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : Message(std::move(message)) {}
    const char *what() const noexcept override { return Message.c_str(); }

    std::string Message;
};
