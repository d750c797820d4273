#pragma once
// The device's social-network client: its logged-in state, login with read permissions, log-out,
// initialisation and app activation. This platform has no social service, so the client answers a
// login with the outcome its driver (a test, the headless demo) set beforehand: success with a user
// id and token, cancelled, an error text, or no result at all. Nothing is answered during the call
// that asks: every answer is a message (a method name and a text) left in the outbox, which the
// script side takes on its next frame, as a device delivers the service's callbacks.

#include <string>
#include <vector>

namespace social
{
enum class Outcome
{
    kSuccess,
    kCancelled,
    kError,
    kNoResult,
};

struct LoginScript
{
    Outcome outcome = Outcome::kCancelled;
    std::string userId;
    std::string token;
    std::string error;
};

struct Message
{
    std::string method;
    std::string text;
};

// Message methods. Init complete: empty text. Visibility: "1" the game is shown again, "0" the client
// covers it. Login complete: the result as a JSON object ("user_id", "access_token",
// "granted_permissions" on success; "cancelled": true; "error": text), or an empty text for no result.
extern const char* const kInitComplete;
extern const char* const kVisibilityChanged;
extern const char* const kLoginComplete;
// The result keys of a successful login.
extern const char* const kUserIdKey;
extern const char* const kTokenKey;

void Initialize(const std::string& appId);
bool IsInitialized();
std::string AppId();
bool IsLoggedIn();
// Covers the game while the login runs (visibility "0", then "1"), then answers with the next
// scripted outcome; a success logs the client in. Logging in before initialisation answers an error.
void LogInWithReadPermissions(const std::vector<std::string>& permissions);
void LogOut();
void ActivateApp();
int ActivationCount();
// The permissions of the last login.
std::vector<std::string> LastPermissions();

// Driver side: the outcome of the next login (used once; afterwards logins are cancelled).
void SetNextLogin(const LoginScript& script);

// The messages posted since the last call, oldest first.
std::vector<Message> TakeMessages();
// Forgets everything (tests).
void Reset();
} // namespace social
