#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace runtime {

// Base of the runtime's error types. Each has a type name and a text form, as crash reports need.
class Error : public std::exception {
 public:
  explicit Error(std::string message) : message_(std::move(message)) {}
  // The message as given, without the type prefix.
  const std::string& message() const noexcept { return message_; }
  virtual std::string typeName() const = 0;
  // The text form ("Bad state: ...", "FormatException: ...").
  virtual std::string toString() const = 0;
  const char* what() const noexcept override;

 private:
  std::string message_;
  mutable std::string what_;
};

// An operation on an object in the wrong state. Text: "Bad state: " + message.
class StateError : public Error {
 public:
  using Error::Error;
  std::string typeName() const override { return "StateError"; }
  std::string toString() const override { return "Bad state: " + message(); }
};

// Input that does not have the expected form. Text: "FormatException: " + message.
class FormatException : public Error {
 public:
  using Error::Error;
  std::string typeName() const override { return "FormatException"; }
  std::string toString() const override {
    return message().empty() ? "FormatException" : "FormatException: " + message();
  }
};

// A value of the wrong type. Text: the message itself.
class TypeError : public Error {
 public:
  using Error::Error;
  std::string typeName() const override { return "TypeError"; }
  std::string toString() const override { return message(); }
};

// A bad argument. Text: "Invalid argument(s): " + message.
class ArgumentError : public Error {
 public:
  using Error::Error;
  std::string typeName() const override { return "ArgumentError"; }
  std::string toString() const override {
    return message().empty() ? "Invalid argument(s)" : "Invalid argument(s): " + message();
  }
};

// An index outside a collection. Text: "RangeError: " + message.
class RangeError : public Error {
 public:
  using Error::Error;
  std::string typeName() const override { return "RangeError"; }
  std::string toString() const override { return "RangeError: " + message(); }
};

// Type name and text form of any error, also of foreign exceptions.
struct ErrorDescription {
  std::string typeName;
  std::string text;
};
ErrorDescription describeError(const std::exception_ptr& error);

// Shorthand for the text form of an error.
std::string errorText(const std::exception_ptr& error);

}  // namespace runtime
