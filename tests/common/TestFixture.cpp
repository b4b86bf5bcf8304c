/*
 * Adds the program's login state to the platform fixture. The constructor resets LoginContext and
 * points it at the copied program folder; the destructor resets it again, so no test sees another
 * test's login. loginAs reads an Employee row through con1 and applies it through LoginSession;
 * loginAdmin first picks the code to log in with.
 */
#include "tests/common/TestFixture.h"

#include "platform/db/SqlConventions.h"
#include "shell/LoginCheck.h"
#include "shell/LoginContext.h"
#include "shell/LoginSession.h"

#include <QSqlQuery>

TestFixture::TestFixture() : TestFixture(Options()) {}

TestFixture::TestFixture(const Options &options) : PlatformFixture(options)
{
    // The reset comes before the fields are filled in, so nothing from an earlier fixture lingers.
    LoginContext::reset();
    LoginContext &ctx = LoginContext::instance();
    ctx.AppParmFile = programFile(QStringLiteral("AppParm.ini"));
    // The company name is read only when setup worked and con1 was opened, because scalar runs on
    // con1.
    if (isValid() && options.openCon1)
        ctx.CurCompanyName = scalar(QStringLiteral("SELECT CPName FROM Company")).toString();
}

TestFixture::~TestFixture() { LoginContext::reset(); }

bool TestFixture::loginAdmin()
{
    // The first employee by A_ID whose A_Lock is non-zero counts as the administrator here. When
    // no row matches, the variant is invalid and the call returns false.
    const QVariant code = scalar(QStringLiteral("SELECT A_Code FROM Employee WHERE A_Lock <> 0 ORDER BY A_ID LIMIT 1"));
    return code.isValid() && loginAs(code.toString());
}

bool TestFixture::loginAs(const QString &code)
{
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT A_Name, A_XTWH, A_JCSJ, A_XSGL, A_Flag FROM Employee WHERE A_Code = ?"));
    q.addBindValue(code);
    if (!q.exec() || !q.next())
        return false;
    LoginCheck::User user;
    user.name = q.value(0).toString();
    user.rightXTWH = q.value(1).toString();
    user.rightJCSJ = q.value(2).toString();
    user.rightXSGL = q.value(3).toString();
    user.superUser = Sql::isYes(q.value(4));
    LoginSession::apply(nullptr, code, user);
    return true;
}
