// SPDX-License-Identifier: MIT
#include "quota/codex/login_url.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vantora {
namespace {

class LoginURLAccepted : public testing::TestWithParam<const char*> {};
class LoginURLRefused : public testing::TestWithParam<const char*> {};

TEST_P(LoginURLAccepted, IsOfficial) {
  EXPECT_TRUE(isOfficialLoginURL(GetParam()));
}

TEST_P(LoginURLRefused, IsNotOfficial) {
  EXPECT_FALSE(isOfficialLoginURL(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, LoginURLAccepted,
    testing::Values("https://auth.openai.com/oauth/authorize?response_type=code&client_id=a_B"
                    "&redirect_uri=http%3A%2F%2Flocalhost%3A1455%2Fauth%2Fcallback"
                    "&scope=openid+email&state=x-y~z",
                    "https://login.openai.com", "https://chatgpt.com/", "https://CHATGPT.com/",
                    "https://Auth.OpenAI.com/x", "https://chatgpt.com:443/login",
                    "https://chatgpt.com:8443", "https://chatgpt.com:/login",
                    "https://chatgpt.com?next=/a", "https://chatgpt.com#top",
                    // Only what comes before the path is a user name.
                    "https://chatgpt.com/@somebody", "https://chatgpt.com/?mail=a@b.c",
                    "https://chatgpt.com/a:b//c",
                    // The first and the last of everything that may be there.
                    "https://chatgpt.com/azAZ09-._~!$&'()*+,;=%af%AF%09%90?:/@#?",
                    "https://chatgpt.com/%20"));

INSTANTIATE_TEST_SUITE_P(Schemes, LoginURLRefused,
                         testing::Values("", "https", "https:", "https:/", "https://",
                                         "http://chatgpt.com/", "HTTPS://chatgpt.com/",
                                         "Https://chatgpt.com/", "https:chatgpt.com",
                                         "https:/chatgpt.com", "https:///chatgpt.com/",
                                         "//chatgpt.com/", "chatgpt.com", "file:///etc/passwd",
                                         "javascript:alert(1)",
                                         "data:text/html,https://chatgpt.com/",
                                         " https://chatgpt.com/", "-https://chatgpt.com/"));

INSTANTIATE_TEST_SUITE_P(
    Hosts, LoginURLRefused,
    testing::Values("https://openai.com/", "https://evil.com/", "https://chatgpt.com.evil.com/",
                    "https://evilchatgpt.com/", "https://www.chatgpt.com/", "https://chatgpt.com./",
                    "https://chatgpt.co/", "https://chatgpt.com%2eevil.com/",
                    "https://chatgpt%2ecom/", "https://.chatgpt.com/", "https://?chatgpt.com",
                    "https://#chatgpt.com", "https://evil.com?https://chatgpt.com/",
                    "https://evil.com#@chatgpt.com/", "https://[::1]/", "https://[chatgpt.com]/",
                    "https://[2001:db8::1]:443/", "https://chatgpt.com]/",
                    // Small letters of other alphabets that look alike.
                    "https://ch\u0430tgpt.com/", "https://chatgpt\u3002com/"));

INSTANTIATE_TEST_SUITE_P(
    Users, LoginURLRefused,
    testing::Values("https://user@chatgpt.com/", "https://user:secret@chatgpt.com/",
                    "https://@chatgpt.com/", "https://:@chatgpt.com/",
                    "https://:secret@chatgpt.com/", "https://chatgpt.com@evil.com/",
                    "https://chatgpt.com:443@evil.com/", "https://chatgpt.com%40evil.com/",
                    "https://evil.com\\@chatgpt.com/", "https://chatgpt.com\\@evil.com/"));

INSTANTIATE_TEST_SUITE_P(
    Characters, LoginURLRefused,
    testing::Values("https://chatgpt.com/a b", "https://chatgpt.com /", "https://chatgpt.com/\t",
                    "https://chatgpt.com/\n", "https://chat\ngpt.com/", "https://chatgpt.com/\x7f",
                    "https://chatgpt.com/\x01", "https://chatgpt.com\\",
                    "https://chatgpt.com\\.evil.com", "https://chatgpt.com/\"",
                    "https://chatgpt.com/<", "https://chatgpt.com/>", "https://chatgpt.com/`",
                    "https://chatgpt.com/{", "https://chatgpt.com/|", "https://chatgpt.com/^",
                    "https://chatgpt.com/\u00e9", "https://chatgpt.com/\xff",
                    "https://chatgpt.com/%", "https://chatgpt.com/%2", "https://chatgpt.com/%zz",
                    "https://chatgpt.com/%g0", "https://chatgpt.com/%0g", "https://chatgpt.com/%G0",
                    "https://chatgpt.com/%0G", "https://chatgpt.com/%:0", "https://chatgpt.com/%0/",
                    "https://chatgpt.com/[", "https://chatgpt.com/#a#b"));

INSTANTIATE_TEST_SUITE_P(Ports, LoginURLRefused,
                         testing::Values("https://chatgpt.com:x/", "https://chatgpt.com:443:443/",
                                         "https://chatgpt.com:-1/", "https://chatgpt.com:4%34/"));

TEST(LoginURL, RefusesAByteOfZero) {
  EXPECT_FALSE(isOfficialLoginURL(std::string("https://chatgpt.com/\0", 21)));
  EXPECT_FALSE(isOfficialLoginURL(std::string("https://chatgpt.com\0.evil.com/", 30)));
}

}  // namespace
}  // namespace vantora
