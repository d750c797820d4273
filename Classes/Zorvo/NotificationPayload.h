#pragma once
// A remote-notification payload as the system delivers it: a dictionary whose values are texts,
// numbers, booleans or further dictionaries (the "aps" entry is one).

#include <cstdint>
#include <map>
#include <string>
#include <variant>

struct NotificationValue;
typedef std::map<std::string, NotificationValue> NotificationDictionary;

struct NotificationValue
{
    std::variant<std::string, int64_t, double, bool, NotificationDictionary> value;

    NotificationValue() = default;
    NotificationValue(const char* text) : value(std::string(text)) {}
    NotificationValue(std::string text) : value(std::move(text)) {}
    NotificationValue(int number) : value((int64_t)number) {}
    NotificationValue(int64_t number) : value(number) {}
    NotificationValue(double number) : value(number) {}
    NotificationValue(bool flag) : value(flag) {}
    NotificationValue(NotificationDictionary dictionary) : value(std::move(dictionary)) {}

    const std::string* AsString() const { return std::get_if<std::string>(&value); }
    const NotificationDictionary* AsDictionary() const { return std::get_if<NotificationDictionary>(&value); }
    bool IsNumber() const { return std::holds_alternative<int64_t>(value) || std::holds_alternative<double>(value); }

    bool operator==(const NotificationValue& other) const { return value == other.value; }
};
