// The social account bound to the player's account (1,73: the token the device's social client gave
// its login). The server keeps, per account, the digest of the token bound (SHA-256: the token itself
// is never kept and never logged), so that one social account is bound to one account: the answer is
// 0 when the token is bound now, or was bound to this account already. The game tells both refusals
// in one set of words: 1 a token that is not one (empty, longer than 512 bytes, or holding anything
// but the printable characters a token is made of), 2 a token bound to another account, an account
// bound to another token, or a social login's own account. A social login with a bound token enters
// the account it is bound to (AccountFeature.cpp).

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/PlayFeatures.h"

#include <openssl/evp.h>

#include <string>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace SocialBindRules
{
constexpr uint8_t kBound = 0;
constexpr uint8_t kNotAToken = 1;
constexpr uint8_t kBoundElsewhere = 2;
constexpr size_t kMostTokenBytes = 512;

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS social_binds(account INTEGER PRIMARY KEY, digest BLOB NOT NULL UNIQUE, at REAL NOT NULL);
)";

bool IsToken(const std::string& token)
{
    if (token.empty() || token.size() > kMostTokenBytes)
        return false;
    for (const char c : token)
        if (c <= ' ' || c > '~')
            return false;
    return true;
}

Bytes DigestOf(const std::string& token)
{
    Bytes out(32);
    unsigned int n = 0;
    if (EVP_Digest(token.data(), token.size(), out.data(), &n, EVP_sha256(), nullptr) != 1 || n != out.size())
        return {};
    return out;
}

bool OnBind(Request& r)
{
    const std::string token = r.In().Text();
    if (BadRequest(r, ByteWriter().U8(kNotAToken), !IsToken(token), "a bind whose token is not one"))
        return true;
    const Bytes digest = DigestOf(token);
    if (digest.empty())
        return BadRequest(r, ByteWriter().U8(kNotAToken), true, "the token's digest could not be made");
    std::string name;
    {
        Query q = r.State().Prepare("SELECT name FROM accounts WHERE id = ?");
        q.Bind(1, r.Who().account);
        if (q.Step())
            name = q.Text(0);
    }
    if (name.rfind("social:", 0) == 0)
        return BadRequest(r, ByteWriter().U8(kBoundElsewhere), true, "the account is a social login's own");
    int64_t holder = 0;
    {
        Query q = r.State().Prepare("SELECT account FROM social_binds WHERE digest = ?");
        q.BindBlob(1, digest);
        if (q.Step())
            holder = q.Int(0);
    }
    if (holder == r.Who().account)
    {
        r.Send(1, 73, ByteWriter().U8(kBound));
        return true;
    }
    if (holder != 0)
        return BadRequest(r, ByteWriter().U8(kBoundElsewhere), true, "the social account is bound to another account");
    {
        Query q = r.State().Prepare("SELECT 1 FROM social_binds WHERE account = ?");
        q.Bind(1, r.Who().account);
        if (q.Step())
            return BadRequest(r, ByteWriter().U8(kBoundElsewhere), true, "the account is bound to another social account");
    }
    Query q = r.State().Prepare("INSERT INTO social_binds(account, digest, at) VALUES (?, ?, ?)");
    q.Bind(1, r.Who().account).BindBlob(2, digest).Bind(3, r.Now());
    if (!q.Run())
        return BadRequest(r, ByteWriter().U8(kNotAToken), true, "the bind could not be kept");
    r.Send(1, 73, ByteWriter().U8(kBound));
    return true;
}
} // namespace SocialBindRules

int64_t SocialBoundAccount(Request& r, const std::string& token)
{
    using namespace SocialBindRules;
    if (!IsToken(token))
        return 0;
    const Bytes digest = DigestOf(token);
    if (digest.empty())
        return 0;
    Query q = r.State().Prepare("SELECT account FROM social_binds WHERE digest = ?");
    q.BindBlob(1, digest);
    return q.Step() ? q.Int(0) : 0;
}

void RegisterSocialBind(GameRules& rules)
{
    rules.Schema(SocialBindRules::kSchema);
    rules.On(1, 73, PlayerRequest(SocialBindRules::OnBind));
}
} // namespace Tools::Game
