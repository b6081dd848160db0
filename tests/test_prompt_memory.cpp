/*
 * Pins how far a remembered answer reaches in PromptMemory: too wide and one consent covers
 * another site, too narrow and the person is asked again. Each test starts with an empty memory,
 * stores an answer for one address, then looks it up under addresses that differ in a single part.
 */
#include "prompts/PromptMemory.h"

#include <gtest/gtest.h>

namespace {
QUrl Url(const char *address)
{
    return QUrl(QString::fromLatin1(address));
}
} // namespace

TEST(PromptMemory, CertificateExceptionHoldsForThatHostPortAndCertificateOnly)
{
    PromptMemory memory;
    const QByteArray certificate = "certificate one";
    EXPECT_FALSE(memory.certificateAllowed(Url("https://site.test/"), certificate));

    // Stored under /login and found under another path and query: the path plays no part. An https
    // address without a port equals one with 443, and the host's letter case is ignored.
    memory.allowCertificate(Url("https://site.test/login"), certificate);
    EXPECT_TRUE(memory.certificateAllowed(Url("https://site.test/other?page=2"), certificate));
    EXPECT_TRUE(memory.certificateAllowed(Url("https://site.test:443/"), certificate));
    EXPECT_TRUE(memory.certificateAllowed(Url("https://SITE.test/"), certificate));

    EXPECT_FALSE(memory.certificateAllowed(Url("https://site.test:8443/"), certificate));
    EXPECT_FALSE(memory.certificateAllowed(Url("https://other.test/"), certificate));
    EXPECT_FALSE(memory.certificateAllowed(Url("https://sub.site.test/"), certificate));
    // Another certificate for the same host asks again.
    EXPECT_FALSE(memory.certificateAllowed(Url("https://site.test/"), "certificate two"));
}

TEST(PromptMemory, PermissionAnswerHoldsForThatOriginAndFeature)
{
    PromptMemory memory;
    const QUrl origin = Url("https://maps.test/");
    // No answer yet is nullopt, which is distinct from a remembered Deny.
    EXPECT_EQ(memory.permission(origin, PagePermission::Location), std::nullopt);

    memory.rememberPermission(origin, PagePermission::Location, PermissionAnswer::Allow);
    memory.rememberPermission(origin, PagePermission::Notifications, PermissionAnswer::Deny);
    EXPECT_EQ(memory.permission(origin, PagePermission::Location), PermissionAnswer::Allow);
    EXPECT_EQ(
        memory.permission(Url("https://maps.test:443/route"), PagePermission::Location), PermissionAnswer::Allow);
    EXPECT_EQ(memory.permission(origin, PagePermission::Notifications), PermissionAnswer::Deny);

    // Each lookup changes one thing: the feature, the scheme, the port, then the host. The last
    // host merely ends in the remembered one, so a match by suffix would fail here.
    EXPECT_EQ(memory.permission(origin, PagePermission::Camera), std::nullopt);
    EXPECT_EQ(memory.permission(Url("http://maps.test/"), PagePermission::Location), std::nullopt);
    EXPECT_EQ(memory.permission(Url("https://maps.test:8443/"), PagePermission::Location), std::nullopt);
    EXPECT_EQ(memory.permission(Url("https://evil-maps.test/"), PagePermission::Location), std::nullopt);

    // A later answer replaces the earlier one.
    memory.rememberPermission(origin, PagePermission::Location, PermissionAnswer::Deny);
    EXPECT_EQ(memory.permission(origin, PagePermission::Location), PermissionAnswer::Deny);
}
