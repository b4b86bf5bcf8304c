#pragma once
#include "tests/common/PlatformFixture.h"

// A fresh program for one test of the program's own code: everything PlatformFixture makes, with the
// login context reset (CurCompanyName read from Company, AppParmFile in the program folder), undone when
// the fixture goes out of scope. loginAdmin() / loginAs() log a user in as a successful login does.
class TestFixture : public PlatformFixture
{
public:
    // The delivered administrator.
    static inline const QString kAdminCode = QStringLiteral("admin");
    static inline const QString kAdminName = QStringLiteral("系统管理员");
    static inline const QString kAdminPassword = QStringLiteral("admin");

    TestFixture();
    explicit TestFixture(const Options &options);
    ~TestFixture() override;

    // Logs the delivered administrator in. False when the row is missing.
    bool loginAdmin();
    // Logs in the Employee row with this code through the login's own apply step (code, name, rights
    // strings, super-user flag). False when there is no such row. Disabled users and passwords are not
    // checked here.
    bool loginAs(const QString &code);
};
