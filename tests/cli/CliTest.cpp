// The command line as a user runs it: a copy of the program in a temporary folder (its
// application folder, for Error.log), with HOME and the XDG folders pointed there too, in
// the C locale, on temporary books.
#include "DB/BeginTrans.h"
#include "DB/LocalDB.h"
#include "support/BookDamage.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

namespace {

// Every password of the session: none may ever appear in what the program prints.
constexpr char kSecretMark[] = "Pa55";
const QString kAdminPassword = QStringLiteral("Pa55-admin");
const QString kLiPassword = QStringLiteral("Pa55-li");
const QString kZhangPassword = QStringLiteral("Pa55-zhang");
const QString kBookPassword = QStringLiteral("Pa55-book");
// Sixteen characters outside the basic plane: 32 UTF-16 units.
const QString kEmojiName = QString::fromUtf8("😀🎂🐱🌟🍜🚲🎈🧧😀🎂🐱🌟🍜🚲🎈🧧");

struct Result_st {
    int exitCode = -1;
    QString out;
    QString err;
};

struct Step_st {
    const char* title;
    QStringList arguments;
    QString password;  // VORELLE_PASSWORD; null: unset
    QString newPassword;
    int exitCode;
    QString out;  // standard output holds this
    QString err;  // standard error holds this
};

class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        program = folder.filePath(QStringLiteral("vorelle-cli"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VORELLE_CLI), program)) << "cannot copy " << VORELLE_CLI;
        const char header[] = "日期,分类,费用名称,金额,用户,类别,注释\r\n";
        WriteGbk(QStringLiteral("good.csv"), QString::fromUtf8(header) +
                                                 QStringLiteral("2026-01-05,餐饮,午饭,-25.5,老王,月开销,好吃\r\n"
                                                                "2026-02-01,工资,一月,8000,老王,月收入,\r\n"
                                                                "2026-02-03,餐饮,晚饭,-30,老王,月开销,\r\n"
                                                                "2025-12-03,旅游,机票,-1200,老王,年开销,\r\n"));
        // A WeChat Pay statement: two purchases, a full refund and a withdrawal.
        QFile statement(folder.filePath(QStringLiteral("wechat.csv")));
        ASSERT_TRUE(statement.open(QIODevice::WriteOnly));
        statement.write("\xEF\xBB\xBF" + QStringLiteral(
            "微信支付账单明细\n共4笔记录\n收入：0笔 ¥0.00\n支出：3笔 ¥83.16\n中性交易：1笔 ¥50.00\n"
            "----------------------微信支付账单明细列表--------------------\n"
            "交易时间,交易类型,交易对方,商品,收/支,金额(元),支付方式,当前状态,交易单号,商户单号,备注\n"
            "2026-03-01 08:00:00,商户消费,早餐店,包子,支出,¥8.16,零钱,支付成功,420000000101\t,1\t,/\n"
            "2026-03-02 12:00:00,商户消费,网店,衣服,支出,¥50.00,零钱,已全额退款,420000000102\t,2\t,/\n"
            "2026-03-03 19:00:00,商户消费,饭馆,晚饭,支出,¥25.00,零钱,支付成功,420000000103\t,3\t,/\n"
            "2026-03-04 10:00:00,零钱提现,银行,/,/,¥50.00,零钱,提现已到账,420000000104\t,/,/\n").toUtf8());
        statement.close();
        WriteGbk(QStringLiteral("bad.csv"), QString::fromUtf8(header) +
                                                QStringLiteral("2026-01-05,餐饮,午饭,-25.5,老王,月开销,\r\n"
                                                               "2026-01-06,餐饮,午饭,abc,老王,月开销,\r\n"));
    }

    void WriteGbk(const QString& name, const QString& text) {
        QProcess iconv;
        iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"),
                                              QStringLiteral("GBK"), QStringLiteral("-o"), folder.filePath(name)});
        ASSERT_TRUE(iconv.waitForStarted()) << "iconv is needed to write the GBK test files";
        iconv.write(text.toUtf8());
        iconv.closeWriteChannel();
        ASSERT_TRUE(iconv.waitForFinished());
        ASSERT_EQ(iconv.exitCode(), 0);
    }

    // Runs the program with "{dir}" in the arguments replaced by the temporary folder.
    Result_st Run(QStringList arguments, const QString& password = QString(), const QString& newPassword = QString(),
                  const QString& bookPassword = QString()) {
        QProcess process;
        Start(process, arguments, password, newPassword, bookPassword);
        Result_st result;
        if (!process.waitForFinished(120000)) {
            ADD_FAILURE() << "vorelle-cli did not end: " << arguments.join(u' ').toStdString();
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    void Start(QProcess& process, QStringList arguments, const QString& password, const QString& newPassword = QString(),
               const QString& bookPassword = QString()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"VORELLE_BOOK_PASSWORD", "VORELLE_PASSWORD", "VORELLE_NEW_PASSWORD"}) {
            environment.remove(QString::fromLatin1(name));
        }
        const QString dir = folder.path();
        environment.insert(QStringLiteral("HOME"), dir);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dir + QStringLiteral("/data"));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        if (!password.isNull()) environment.insert(QStringLiteral("VORELLE_PASSWORD"), password);
        if (!newPassword.isNull()) environment.insert(QStringLiteral("VORELLE_NEW_PASSWORD"), newPassword);
        if (!bookPassword.isNull()) environment.insert(QStringLiteral("VORELLE_BOOK_PASSWORD"), bookPassword);
        for (QString& argument : arguments) argument.replace(QStringLiteral("{dir}"), dir);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(dir);
        process.start(program, arguments);
    }

    QString Book(const QString& name) const { return folder.filePath(name); }

    // Runs each step and checks what it printed and its exit status.
    void Walk(const std::vector<Step_st>& steps) {
        for (const Step_st& step : steps) {
            SCOPED_TRACE(step.title);
            const Result_st result = Run(step.arguments, step.password, step.newPassword);
            EXPECT_EQ(result.exitCode, step.exitCode) << result.err.toStdString();
            if (step.out.contains(u'\n')) {
                EXPECT_EQ(result.out, step.out);
            } else {
                EXPECT_TRUE(result.out.contains(step.out)) << result.out.toStdString();
            }
            EXPECT_TRUE(result.err.contains(step.err)) << result.err.toStdString();
            // Refusals are one line (and a hint for usage errors); passwords never show.
            if (step.exitCode == 1) {
                EXPECT_EQ(result.err.count(u'\n'), 1) << result.err.toStdString();
            }
            EXPECT_FALSE((result.out + result.err).contains(QLatin1String(kSecretMark)));
        }
    }

    QTemporaryDir folder;
    QString program;
};


const QString kYearReport = QStringLiteral(
    "分类           2025    2026\n"
    "餐饮              0   -55.5\n"
    "旅游          -1200       0\n"
    "工资              0    8000\n"
    "【总计开销】  -1200   -55.5\n"
    "【总计收入】      0    8000\n"
    "【结余】      -1200  7944.5\n");

const QString kMonthCsv = QStringLiteral(
    "分类,2025-12,2026-01,2026-02\r\n"
    "餐饮,0,-25.5,-30\r\n"
    "工资,0,0,8000\r\n"
    "【总计开销】,0,-25.5,-30\r\n"
    "【总计收入】,0,0,8000\r\n"
    "【结余】,0,-25.5,7970\r\n");

TEST_F(CliTest, SessionOnALocalBook) {
    const QString book = QStringLiteral("--book={dir}/家.book");
    const QString second = QStringLiteral("--book={dir}/copy.book");
    const QString wang = QStringLiteral("--user=老王");
    const QString li = QStringLiteral("--user=小李");
    const QString zhang = QStringLiteral("--user=小张");
    const QString none;
    const std::vector<Step_st> steps = {
        {"create", {book, "create", "--admin", "老王"}, kAdminPassword, none, 0, "创建数据库成功。", ""},
        {"an existing file is refused", {book, "create", "--admin", "老王"}, kAdminPassword, none, 1, "", "数据库文件已经存在。"},
        {"create without a password", {second, "create", "--admin", "老王"}, none, none, 1, "", "请输入密码。"},
        {"add a normal user", {book, wang, "user", "add", "小李", "--power", "normal"}, kAdminPassword, kLiPassword, 0, "小李（普通）", ""},
        {"add an independent user", {book, wang, "user", "add", "小张", "--power=alone"}, kAdminPassword, kZhangPassword, 0, "小张（独立）", ""},
        {"an unknown power", {book, wang, "user", "add", "小赵", "--power", "boss"}, kAdminPassword, kLiPassword, 2, "", "权限应为"},
        {"an apostrophe in a name", {book, wang, "user", "add", "o'neil", "--power", "normal"}, kAdminPassword, kLiPassword, 1, "", "用户名中有非法字符。"},
        {"a name longer than a login can be", {book, wang, "user", "add", QString(17, u'名'), "--power", "normal"}, kAdminPassword, kLiPassword, 1, "", "用户名不能超过16个字"},
        {"a password longer than a login can be", {book, wang, "user", "add", "小赵", "--power", "normal"}, kAdminPassword, QStringLiteral("Pa55-0123456789ab"), 1, "", "密码不能超过16个字"},
        {"a normal user may not add users", {book, li, "user", "add", "小赵", "--power", "normal"}, kLiPassword, kLiPassword, 1, "", "当前用户没有权限管理用户。"},
        {"a wrong password", {book, wang, "balance"}, QStringLiteral("Pa55-wrong"), none, 1, "", "用户名或密码错误。"},
        {"user list", {book, wang, "user", "list"}, kAdminPassword, none, 0, "小张    独立", ""},
        {"a name of sixteen emoji", {book, wang, "user", "add", kEmojiName, "--power", "normal"}, kAdminPassword, kLiPassword, 0, "添加用户成功：" + kEmojiName, ""},
        {"logs in whole", {book, "--user=" + kEmojiName, "balance"}, kLiPassword, none, 0, "个人帐户  0", ""},
        {"a bad file names its line", {book, wang, "import", "{dir}/bad.csv"}, kAdminPassword, none, 1, "", "bad.csv: CSV文件内容不正确，金额应该为数字。（第3行）"},
        {"a dry run checks the powers too", {book, li, "import", "{dir}/good.csv", "--dry-run"}, kLiPassword, none, 1, "", "good.csv: 只有超级管理员才能导入其它用户的费用记录，你只能导入自己的费用记录。（老王 第2行）"},
        {"a dry run checks", {book, wang, "import", "{dir}/good.csv", "--dry-run"}, kAdminPassword, none, 0, "共4条，没有写入。", ""},
        {"nothing was booked", {book, wang, "balance"}, kAdminPassword, none, 0, "个人帐户  0\n公共帐户  0\n", ""},
        {"import", {book, wang, "import", "{dir}/good.csv"}, kAdminPassword, none, 0, "共导入4条。", ""},
        {"balance", {book, wang, "balance"}, kAdminPassword, none, 0, "个人帐户  6744.5\n公共帐户  6744.5\n", ""},
        {"an independent user sees his own account only", {book, zhang, "balance"}, kZhangPassword, none, 0, "个人帐户  0\n", ""},
        {"month report as CSV", {book, wang, "report", "month", "--from", "2025-12", "--to", "2026-02", "--format", "csv"}, kAdminPassword, none, 0, kMonthCsv, ""},
        {"year report as text", {book, wang, "report", "year"}, kAdminPassword, none, 0, kYearReport, ""},
        {"a normal user sees everybody", {book, li, "report", "year", "--all-users"}, kLiPassword, none, 0, kYearReport, ""},
        {"an independent user may not", {book, zhang, "report", "month", "2026", "--of", "老王"}, kZhangPassword, none, 1, "", "该用户没有权限查看其它用户的费用记录。"},
        {"a name nobody has", {book, wang, "report", "year", "--of", "老五"}, kAdminPassword, none, 1, "", "没有这个用户。（老五）"},
        {"export", {book, wang, "export", "{dir}/out.csv", "--from", "2025-01-01", "--to", "2026-12-31"}, kAdminPassword, none, 0, "共导出4条。", ""},
        {"export in UTF-8", {book, wang, "export", "{dir}/out8.csv", "--from", "2025-01-01", "--to", "2026-12-31", "--encoding", "utf8"}, kAdminPassword, none, 0, "共导出4条。", ""},
        {"the UTF-8 export reads back", {book, wang, "import", "{dir}/out8.csv", "--dry-run", "--again"}, kAdminPassword, none, 0, "共4条，没有写入。", ""},
        {"an unknown encoding", {book, wang, "export", "x.csv", "--from", "2025-01-01", "--to", "2026-12-31", "--encoding", "big5"}, kAdminPassword, none, 2, "", "编码应为gbk或utf8。"},
        {"a second book", {second, "create", "--admin", "老王"}, kAdminPassword, none, 0, "", ""},
        {"re-import the export", {second, wang, "import", "{dir}/out.csv"}, kAdminPassword, none, 0, "共导入4条。", ""},
        {"the same report", {second, wang, "report", "year"}, kAdminPassword, none, 0, kYearReport, ""},
        {"a statement, tried", {second, wang, "import", "{dir}/wechat.csv", "--dry-run"}, kAdminPassword, none, 0, "检查通过，将导入3条，以前已导入0条，没有写入。", ""},
        {"its summary", {second, wang, "import", "{dir}/wechat.csv", "--dry-run"}, kAdminPassword, none, 0, "导入  3笔  -83.16元", ""},
        {"its own totals agree", {second, wang, "import", "{dir}/wechat.csv", "--dry-run"}, kAdminPassword, none, 0, "核对：支出：账单写明3笔 83.16元，文件中3笔 83.16元，一致", ""},
        {"a statement", {second, wang, "import", "{dir}/wechat.csv"}, kAdminPassword, none, 0, "导入账单成功，共导入3条，以前已导入0条。", ""},
        {"the same trades again", {second, wang, "import", "{dir}/wechat.csv", "--format", "wechat"}, kAdminPassword, none, 0, "共导入0条，以前已导入3条。", ""},
        {"not a bank's", {second, wang, "import", "{dir}/wechat.csv", "--format", "bank"}, kAdminPassword, none, 1, "", "无法识别账单格式。"},
        {"an unknown format", {second, wang, "import", "{dir}/wechat.csv", "--format=pdf"}, kAdminPassword, none, 2, "", "--format应为"},
        {"the balance moved by the statement", {second, wang, "balance"}, kAdminPassword, none, 0, "个人帐户  6661.34\n公共帐户  6661.34\n", ""},
        {"serve with a certificate that is not there", {book, "serve", "--listen", "127.0.0.1:0", "--cert", "{dir}/none.pem", "--key", "{dir}/none.key"}, kAdminPassword, none, 1, "", "none.pem"},
        {"a missing book", {"--book={dir}/missing.book", wang, "balance"}, kAdminPassword, none, 1, "", "数据库文件不存在。"},
        {"a file that is no book", {"--book={dir}/bad.csv", wang, "balance"}, kAdminPassword, none, 1, "", "bad.csv: "},
        {"an unreachable server", {"--connect", "mssql://sa@127.0.0.1:1", wang, "balance"}, kAdminPassword, none, 1, "", "连接数据库失败。"},
        {"no user", {book, "balance"}, kAdminPassword, none, 2, "", "请用--user指定用户名。"},
        {"no book", {wang, "balance"}, kAdminPassword, none, 2, "", "请用--book或--connect指定数据库。"},
        {"an unknown command", {book, wang, "frob"}, kAdminPassword, none, 2, "", "未知的命令。（frob）"},
        {"a bad date", {book, wang, "export", "x.csv", "--from", "2026-02-30", "--to", "2026-03-01"}, kAdminPassword, none, 2, "", "日期不正确"},
        {"both kinds of book", {book, "--connect", "mssql://sa@localhost", wang, "balance"}, kAdminPassword, none, 2, "", "只能选一个"},
        {"a server address without login", {"--connect", "postgresql://localhost/book", wang, "balance"}, kAdminPassword, none, 2, "", "数据库地址不正确"},
        {"a password in the address", {"--connect", "mssql://sa:Pa55-x@localhost", wang, "balance"}, kAdminPassword, none, 2, "", "数据库地址不正确"},
        {"help", {"--help"}, none, none, 0, "VORELLE_BOOK_PASSWORD", ""},
        {"help of user add", {"user", "add", "--help"}, none, none, 0, "--power <POWER>", ""},
        {"help of report month", {"report", "month", "--help"}, none, none, 0, "--format <FORMAT>", ""},
        {"help of import", {"import", "--help"}, none, none, 0, "--accept-mismatch", ""},
    };
    Walk(steps);
    EXPECT_FALSE(QFile::exists(Book(QStringLiteral("missing.book"))));
    EXPECT_FALSE(QFile::exists(Book(QStringLiteral("x.csv"))));
}

// What the command line refuses names what is wrong and what is allowed, and books
// nothing; an export through a link writes the file the link names.
TEST_F(CliTest, RefusalsNameWhatIsAllowedAndChangeNothing) {
    const QString book = QStringLiteral("--book={dir}/家.book");
    const QString wang = QStringLiteral("--user=老王");
    const QString none;
    ASSERT_TRUE(QFile::link(QStringLiteral("real.csv"), Book(QStringLiteral("link.csv"))));
    // A pipe stands for a device: the test never aims at one of the machine's own.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Book(QStringLiteral("pipe"))).constData(), 0600), 0);
    const std::vector<Step_st> steps = {
        {"create", {book, "create", "--admin", "老王"}, kAdminPassword, none, 0, "创建数据库成功。", ""},
        {"import", {book, wang, "import", "{dir}/good.csv"}, kAdminPassword, none, 0, "共导入4条。", ""},
        {"a third decimal is refused", {book, wang, "budget", "set", "餐饮", "12.345"}, kAdminPassword, none, 2, "", "最多两位小数"},
        {"a negative plan names the number", {book, wang, "budget", "set", "餐饮", "-100"}, kAdminPassword, none, 2, "", "参数不能是负数，金额都以正数给出。（-100）"},
        {"a plan that is not there", {book, wang, "budget", "clear", "餐饮"}, kAdminPassword, none, 1, "", "这个分类没有预算，无需取消。（餐饮）"},
        {"a person's plan that is not there", {book, wang, "budget", "clear", "--user", "老王"}, kAdminPassword, none, 1, "", "这个用户没有个人预算，无需取消。（老王）"},
        {"a plan as typed", {book, wang, "budget", "set", "餐饮", "12.34"}, kAdminPassword, none, 0, "设置预算成功：餐饮每月12.34元", ""},
        {"cleared once", {book, wang, "budget", "clear", "餐饮"}, kAdminPassword, none, 0, "取消预算成功：餐饮", ""},
        {"a schedule in no category", {book, wang, "schedule", "add", "餐饭", "12", "--every", "month"}, kAdminPassword, none, 1, "", "没有这个分类，定期记录只能记在已有的同类（收入或开销）分类上。（餐饭）"},
        {"an expense schedule in an income category", {book, wang, "schedule", "add", "工资", "12", "--every", "month"}, kAdminPassword, none, 1, "", "没有这个分类"},
        {"a schedule amount with a third decimal", {book, wang, "schedule", "add", "餐饮", "12.345", "--every", "month"}, kAdminPassword, none, 2, "", "金额应为正数，以元为单位，最多两位小数"},
        {"a span ending before it begins", {book, wang, "export", "{dir}/x.csv", "--from", "2026-02-01", "--to", "2026-01-01"}, kAdminPassword, none, 2, "", "起始日期不能晚于终止日期。"},
        {"export through a link", {book, wang, "export", "{dir}/link.csv", "--from", "2025-01-01", "--to", "2026-12-31"}, kAdminPassword, none, 0, "共导出4条。", ""},
        {"export onto a pipe", {book, wang, "export", "{dir}/pipe", "--from", "2025-01-01", "--to", "2026-12-31"}, kAdminPassword, none, 1, "", "这不是一个普通文件"},
        {"the month as it was", {book, wang, "report", "month", "--from", "2025-12", "--to", "2026-02", "--format", "csv"}, kAdminPassword, none, 0, kMonthCsv, ""},
    };
    Walk(steps);
    EXPECT_TRUE(QFileInfo(Book(QStringLiteral("link.csv"))).isSymLink());
    EXPECT_TRUE(QFile::exists(Book(QStringLiteral("real.csv"))));
    EXPECT_FALSE(QFile::exists(Book(QStringLiteral("x.csv"))));
}

// A damaged book is refused, naming the file, before its balance is read or anything is
// booked into it.
TEST_F(CliTest, ADamagedBookIsRefusedNamingTheFile) {
    const QString book = QStringLiteral("--book={dir}/家.book");
    const QString wang = QStringLiteral("--user=老王");
    // Entries enough that most pages hold them: the free pages a new book has are used up.
    QString many = QStringLiteral("日期,分类,费用名称,金额,用户,类别,注释\r\n");
    for (int i = 0; i < 2000; ++i)
        many += QStringLiteral("2025-%1-10,餐饮,第%2顿,-%3,老王,月开销,吃得不错\r\n").arg(i % 12 + 1).arg(i).arg(i % 50 + 1);
    WriteGbk(QStringLiteral("many.csv"), many);
    ASSERT_EQ(Run({book, "create", "--admin", "老王"}, kAdminPassword, QString(), kBookPassword).exitCode, 0);
    ASSERT_EQ(Run({book, wang, "import", "{dir}/many.csv"}, kAdminPassword, QString(), kBookPassword).exitCode, 0);
    ASSERT_EQ(Run({book, wang, "balance"}, kAdminPassword, QString(), kBookPassword).exitCode, 0);
    for (const BookDamage_ns::Damage_st& damage : BookDamage_ns::kDamages) {
        SCOPED_TRACE(damage.title);
        ASSERT_TRUE(BookDamage_ns::WriteDamaged(Book(QStringLiteral("家.book")), Book(QStringLiteral("坏.book")), damage));
        // A command that only reads weighs the file against its pages' count; one that
        // writes reads every page first.
        for (const QStringList& command : {QStringList{"balance"}, QStringList{"import", "{dir}/good.csv"}}) {
            if (damage.inPages && command.first() == QStringLiteral("balance")) continue;
            const Result_st result = Run(QStringList{QStringLiteral("--book={dir}/坏.book"), wang} + command, kAdminPassword, QString(), kBookPassword);
            EXPECT_EQ(result.exitCode, 1) << result.out.toStdString();
            EXPECT_TRUE(result.err.contains(QString::fromUtf8(damage.message))) << result.err.toStdString();
            EXPECT_TRUE(result.err.contains(Book(QStringLiteral("坏.book")))) << result.err.toStdString();
        }
    }
}

TEST_F(CliTest, EncryptedBookNeedsItsPassword) {
    const QString book = QStringLiteral("--book={dir}/locked.book");
    ASSERT_EQ(Run({book, "create", "--admin", "老王"}, kAdminPassword, QString(), QStringLiteral("Pa55-file")).exitCode, 0);
    const struct {
        QString bookPassword;
        int exitCode;
    } cases[] = {{QStringLiteral("Pa55-file"), 0}, {QStringLiteral("Pa55-other"), 1}, {QString(), 1}};
    for (const auto& which : cases) {
        SCOPED_TRACE(which.bookPassword.toStdString());
        const Result_st result = Run({book, "--user=老王", "balance"}, kAdminPassword, QString(), which.bookPassword);
        EXPECT_EQ(result.exitCode, which.exitCode) << result.err.toStdString();
        EXPECT_FALSE((result.out + result.err).contains(QLatin1String(kSecretMark)));
    }
}

TEST_F(CliTest, BusyBookIsRefusedAfterWaitingAndLeftUnchanged) {
    const QString book = QStringLiteral("--book={dir}/busy.book");
    ASSERT_EQ(Run({book, "create", "--admin", "老王"}, kAdminPassword).exitCode, 0);
    {
        // Another program in the middle of writing.
        DB_ns::LocalDB_cl other;
        other.Open(QString(), Book(QStringLiteral("busy.book")));
        DB_ns::BeginTrans_cl writing(&other);
        other.ExecuteNoRecords(QStringLiteral("delete from zorb_record where sn < 0"));
        const Result_st result = Run({book, "--user=老王", "import", "{dir}/good.csv"}, kAdminPassword);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err.count(u'\n'), 1) << result.err.toStdString();
        // Said as such, naming the book, and not as a fault of the program.
        EXPECT_TRUE(result.err.contains(QStringLiteral("数据库正被其他用户使用"))) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("busy.book"))) << result.err.toStdString();
    }
    const Result_st after = Run({book, "--user=老王", "balance"}, kAdminPassword);
    EXPECT_EQ(after.exitCode, 0) << after.err.toStdString();
    EXPECT_EQ(after.out, QStringLiteral("个人帐户  0\n公共帐户  0\n"));
}

TEST_F(CliTest, BackupCopiesALocalBookWithItsPasswordAndNeverOverAFile) {
    const QString book = QStringLiteral("--book={dir}/家.book");
    const QString copy = QStringLiteral("--book={dir}/备份/copy.book");
    const QString wang = QStringLiteral("--user=老王");
    const QString file = QStringLiteral("Pa55-file");
    // A folder nobody may write in; the superuser writes anywhere but in /sys.
    QDir(folder.path()).mkdir(QStringLiteral("locked"));
    QFile::setPermissions(folder.filePath(QStringLiteral("locked")), QFile::ReadOwner | QFile::ExeOwner);
    const QString lockedTarget = ::geteuid() == 0 ? QStringLiteral("/sys/vorelle-backup.book") : folder.filePath(QStringLiteral("locked/copy.book"));
    const struct {
        const char* title;
        QStringList arguments;
        QString bookPassword;
        int exitCode;
        QString out;
        QString err;
    } steps[] = {
        {"create", {book, "create", "--admin", "老王"}, file, 0, "", ""},
        {"import", {book, wang, "import", "{dir}/good.csv"}, file, 0, "共导入4条。", ""},
        {"backup", {book, wang, "backup", "{dir}/备份/copy.book"}, file, 0, "备份成功。", ""},
        {"not over an existing file", {book, wang, "backup", "{dir}/备份/copy.book"}, file, 1, "", "copy.book: 备份失败，已经有同名的文件存在。"},
        {"the copy holds the book", {copy, wang, "balance"}, file, 0, "个人帐户  6744.5\n公共帐户  6744.5\n", ""},
        {"under the same password", {copy, wang, "balance"}, QString(), 1, "", ""},
        {"a folder that may not be written", {book, wang, "backup", lockedTarget}, file, 1, "", lockedTarget + ": 备份失败，备份文件所在的文件夹不允许写入。"},
        {"a server book", {"--connect", "mssql://sa@127.0.0.1:1", wang, "backup", "{dir}/s.book"}, file, 1, "", "只有本地账本可以这样备份"},
        {"no destination", {book, wang, "backup"}, file, 2, "", ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.title);
        const Result_st result = Run(step.arguments, kAdminPassword, QString(), step.bookPassword);
        EXPECT_EQ(result.exitCode, step.exitCode) << result.err.toStdString();
        if (step.out.contains(u'\n'))
            EXPECT_EQ(result.out, step.out);
        else
            EXPECT_TRUE(result.out.contains(step.out)) << result.out.toStdString();
        EXPECT_TRUE(result.err.contains(step.err)) << result.err.toStdString();
        EXPECT_FALSE((result.out + result.err).contains(QLatin1String(kSecretMark)));
    }
    EXPECT_FALSE(QFile::exists(Book(QStringLiteral("s.book"))));
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("locked"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList());
}

}  // namespace

namespace {

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// The last day of a span or a year counts until its evening; exports are GBK unless
// UTF-8 is asked for.
TEST_F(CliTest, SpansIncludeTheirLastDayWholeAndExportsKeepTheirEncoding) {
    const QString book = QStringLiteral("--book={dir}/边界.book");
    const QString wang = QStringLiteral("--user=老王");
    WriteGbk(QStringLiteral("edges.csv"), QStringLiteral("日期,分类,费用名称,金额,用户,类别,注释\r\n"
                                                         "2026-03-31 21:45,餐饮,夜宵,-10,老王,月开销,\r\n"
                                                         "2026-12-31 18:00,餐饮,年夜饭,-20,老王,月开销,\r\n"
                                                         "2027-01-01 00:00,餐饮,早饭,-40,老王,月开销,\r\n"));
    const struct {
        const char* title;
        QStringList arguments;
        QString out;
    } steps[] = {
        {"create", {book, "create", "--admin", "老王"}, "创建数据库成功。"},
        {"import", {book, wang, "import", "{dir}/edges.csv"}, "共导入3条。"},
        {"the evening of the last day", {book, wang, "export", "{dir}/march.csv", "--from", "2026-03-31", "--to", "2026-03-31"}, "共导出1条。"},
        {"the evening of the year's last day", {book, wang, "export", "{dir}/rest.csv", "--from", "2026-04-01", "--to", "2026-12-31", "--encoding", "utf8"}, "共导出1条。"},
        {"a year's months", {book, wang, "report", "month", "2026", "--format", "csv"}, "餐饮,0,0,-10,0,0,0,0,0,0,0,0,-20\r\n"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.title);
        const Result_st result = Run(step.arguments, kAdminPassword);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_TRUE(result.out.contains(step.out)) << result.out.toStdString();
    }
    const QByteArray gbk = FileBytes(Book(QStringLiteral("march.csv")));
    EXPECT_TRUE(gbk.contains("\xB2\xCD\xD2\xFB")) << "餐饮 in GBK";
    const QByteArray utf8 = FileBytes(Book(QStringLiteral("rest.csv")));
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(utf8);
    EXPECT_FALSE(decoder.hasError());
    EXPECT_TRUE(text.contains(QStringLiteral("餐饮,年夜饭,-20"))) << text.toStdString();
}

namespace {

QStringList Partial(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.partial*")}, QDir::Files | QDir::Hidden);
}

}  // namespace

// A backup killed part-way leaves its partial copy; the next backup into that folder
// clears it, and no partial copy ever takes the destination's name.
TEST_F(CliTest, TheNextBackupClearsWhatAKilledOneLeft) {
    const QString book = QStringLiteral("--book={dir}/大.book");
    const QString wang = QStringLiteral("--user=老王");
    ASSERT_EQ(Run({book, "create", "--admin", "老王"}, kAdminPassword).exitCode, 0);
    {
        // Pages enough that a copy takes a while.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(Book(QStringLiteral("大.book"))).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        const int rc = sqlite3_exec(db, "create table filler(x); with recursive n(i) as (select 1 union all select i + 1 "
                                        "from n where i < 96) insert into filler select zeroblob(1048576) from n",
                                    nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
        ASSERT_EQ(rc, SQLITE_OK);
    }
    const QString backups = folder.filePath(QStringLiteral("备份"));
    bool killed = false;
    for (int attempt = 0; attempt < 5 && !killed; ++attempt) {
        QProcess backup;
        Start(backup, {book, wang, "backup", QStringLiteral("{dir}/备份/killed%1.book").arg(attempt)}, kAdminPassword);
        ASSERT_TRUE(backup.waitForStarted());
        while (backup.state() == QProcess::Running && !killed) {
            if (!Partial(backups).isEmpty()) {
                backup.kill();
                killed = true;
            }
            ::usleep(1000);
        }
        backup.waitForFinished();
    }
    ASSERT_TRUE(killed) << "every backup ended before it could be killed";
    EXPECT_FALSE(Partial(backups).isEmpty());
    const Result_st next = Run({book, wang, "backup", "{dir}/备份/next.book"}, kAdminPassword);
    EXPECT_EQ(next.exitCode, 0) << next.err.toStdString();
    EXPECT_EQ(Partial(backups), QStringList());
    for (const QString& name : QDir(backups).entryList(QDir::Files))
        EXPECT_EQ(Run({"--book={dir}/备份/" + name, wang, "balance"}, kAdminPassword).exitCode, 0) << name.toStdString();
}

// What an earlier version's cut-short create left is named, with what to do, by create
// and by every other command; a create cut short now leaves only its build folder,
// which the next create of that book removes.
TEST_F(CliTest, AHalfMadeBookIsNamedAndCreationLeavesNothingBeside) {
    QFile(Book(QStringLiteral("empty.book"))).open(QIODevice::WriteOnly);
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(Book(QStringLiteral("bare.book"))).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        ASSERT_EQ(sqlite3_exec(db, "pragma user_version = 0", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close_v2(db);
    }
    const QString halfMade = QStringLiteral("这个文件是以前一次没有完成的创建留下的");
    for (const char* name : {"empty.book", "bare.book"}) {
        SCOPED_TRACE(name);
        const QString book = QStringLiteral("--book={dir}/") + QString::fromUtf8(name);
        for (const QStringList& command : {QStringList{"create", "--admin", "老王"}, QStringList{"--user=老王", "balance"}}) {
            const Result_st result = Run(QStringList{book} + command, kAdminPassword);
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_TRUE(result.err.contains(halfMade)) << result.err.toStdString();
            EXPECT_TRUE(result.err.contains(Book(QString::fromUtf8(name)))) << result.err.toStdString();
        }
    }
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral(".新.book.creating-Ab12Cd")));
    QFile(Book(QStringLiteral(".新.book.creating-Ab12Cd/新.book"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(Run({"--book={dir}/新.book", "create", "--admin", "老王"}, kAdminPassword).exitCode, 0);
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*新*")}, QDir::AllEntries | QDir::Hidden),
              QStringList{QStringLiteral("新.book")});
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(Book(QStringLiteral("新.book"))).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(Run({"--book={dir}/新.book", "--user=老王", "balance"}, kAdminPassword).exitCode, 0);
}

namespace {

class CliStatementTest : public CliTest {};

TEST_F(CliStatementTest, StatementsAndRecordFilesAreTakenForWhatTheyAre) {
    const QString book = QStringLiteral("--book={dir}/家.book");
    const QString wang = QStringLiteral("--user=老王");
    ASSERT_EQ(Run({book, "create", "--admin", "老王"}, kAdminPassword).exitCode, 0);
    // The WeChat statement cut off before its last purchase: it states more than it holds.
    QFile whole(folder.filePath(QStringLiteral("wechat.csv")));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QByteArray cut = whole.readAll();
    cut.truncate(cut.indexOf("2026-03-03"));
    QFile cutFile(folder.filePath(QStringLiteral("cut.csv")));
    ASSERT_TRUE(cutFile.open(QIODevice::WriteOnly));
    cutFile.write(cut);
    cutFile.close();
    const QString header = QStringLiteral("日期,分类,费用名称,金额,用户,类别,注释\r\n");
    WriteGbk(QStringLiteral("six.csv"), QStringLiteral("日期,分类,费用名称,金额,用户,类别\r\n2026-01-05,餐饮,午饭,-25.5,老王,月开销\r\n"));
    QFile bom(folder.filePath(QStringLiteral("bom.csv")));
    ASSERT_TRUE(bom.open(QIODevice::WriteOnly));
    QStringEncoder gbk("GB18030");
    const QByteArray bomText = gbk.encode(header + QStringLiteral("2026-01-05,餐饮,午饭,-25.5,老王,月开销,\r\n"));
    bom.write("\xEF\xBB\xBF" + bomText);
    bom.close();
    // A refund: money back in an expense category; the second one in a month of its own.
    WriteGbk(QStringLiteral("refund.csv"), header + QStringLiteral("2026-03-01,餐饮,午饭,-25.5,老王,月开销,\r\n"
                                                                   "2026-03-02,餐饮,退款,5.5,老王,月开销,\r\n"
                                                                   "2026-04-02,餐饮,退款,3,老王,月开销,\r\n"));
    WriteGbk(QStringLiteral("odd.csv"), QStringLiteral("名称,数量\n苹果,3\n"));
    WriteGbk(QStringLiteral("huge.csv"), QStringLiteral("交易日期,交易金额,联机余额,摘要,对方户名\n"
                                                        "2026-01-02,+20000000.00,,工资,公司\n"
                                                        "2026-01-03,+20000000.00,,工资,公司\n"));
    const struct {
        const char* title;
        QStringList arguments;
        int exitCode;
        QString out;
        QString err;
    } steps[] = {
        {"a dry run of a cut statement", {book, wang, "import", "{dir}/cut.csv", "--dry-run"}, 1, "不一致", "对不上"},
        {"a cut statement", {book, wang, "import", "{dir}/cut.csv"}, 1, "", "--accept-mismatch"},
        {"nothing was booked", {book, wang, "balance"}, 0, "个人帐户  0\n公共帐户  0\n", ""},
        {"accepted as it is", {book, wang, "import", "{dir}/cut.csv", "--accept-mismatch"}, 0, "共导入2条", ""},
        {"a record file short of a column", {book, wang, "import", "{dir}/six.csv"}, 1, "", "CSV文件内容不正确"},
        {"a record file in GBK after a byte order mark", {book, wang, "import", "{dir}/bom.csv"}, 1, "", "CSV文件内容不正确"},
        {"neither, found by content", {book, wang, "import", "{dir}/odd.csv"}, 1, "", "或费用记录CSV文件（列头为 日期,分类"},
        {"a refund in a record file", {book, wang, "import", "{dir}/refund.csv"}, 0, "共导入3条", ""},
        {"a month of a refund only lowers the expense", {book, wang, "report", "month", "--from", "2026-04", "--to", "2026-04"},
         0, "分类          2026-04\n餐饮                3\n【总计开销】        3\n", ""},
        {"counted once, net", {book, wang, "report", "month", "--from", "2026-03", "--to", "2026-03", "--format", "csv"}, 0,
         "饮食,-8.16\r\n开销,-50\r\n餐饮,-20\r\n【总计开销】,-78.16\r\n", ""},
        {"exported", {book, wang, "export", "{dir}/out.csv", "--from", "2026-03-02", "--to", "2026-03-02", "--encoding", "utf8"}, 0,
         "共导出2条", ""},
        {"read back", {book, wang, "import", "{dir}/out.csv", "--dry-run", "--again"}, 0, "共2条", ""},
        {"past the balance limit, naming the line", {book, wang, "import", "{dir}/huge.csv"}, 1, "", "金额不正确，金额和记入后的余额应在-21474836.48与21474836.47之间。（第3行）"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.title);
        const Result_st result = Run(step.arguments, kAdminPassword);
        EXPECT_EQ(result.exitCode, step.exitCode) << result.err.toStdString();
        if (step.out.contains(u'\n') && !step.out.contains(u'\r'))
            EXPECT_EQ(result.out, step.out);
        else
            EXPECT_TRUE(result.out.contains(step.out)) << result.out.toStdString();
        EXPECT_TRUE(result.err.contains(step.err)) << result.err.toStdString();
        EXPECT_FALSE(result.out.contains(u"检查通过") && step.exitCode != 0) << result.out.toStdString();
    }
    QFile exported(folder.filePath(QStringLiteral("out.csv")));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(exported.readAll()).contains(QStringLiteral(",5.5,老王,月开销,")));
}

}  // namespace

namespace {

// A record file of count entries of -(1 + i % 50) yuan each; the last one's owner is
// unknown when badLast.
void WriteEntries(const QString& path, int32_t count, bool badLast) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray text = QStringLiteral("日期,分类,费用名称,金额,用户,类别,注释\r\n").toUtf8();
    for (int32_t i = 0; i < count; ++i) {
        // Times in no order, as a file put together by hand has them.
        text += QStringLiteral("%1-%2-%3,%4,条目%5,-%6,%7,月开销,\r\n")
                    .arg(2016 + i % 10)
                    .arg(1 + i / 10 % 12, 2, 10, QChar(u'0'))
                    .arg(1 + i / 7 % 28, 2, 10, QChar(u'0'))
                    .arg(i % 2 == 0 ? QStringLiteral("餐饮") : QStringLiteral("交通"))
                    .arg(i % 1000)
                    .arg(1 + i % 50)
                    .arg(badLast && i == count - 1 ? QStringLiteral("张三") : QStringLiteral("老王"))
                    .toUtf8();
    }
    ASSERT_EQ(file.write(text), text.size());
}

}  // namespace

// An import books every entry or none, however many it writes per statement and whether
// or not a large one makes the time indexes again at its end: both stay as they were.
TEST_F(CliTest, ImportsOfEveryLengthBookAllOrNothingAndKeepTheIndexes) {
    const struct {
        int32_t count;
        bool badLast;
    } cases[] = {{0, false},     {1, false},     {120, false},  {121, false}, {121, true},
                 {20000, false}, {20001, false}, {20200, true}, {1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + (c.badLast ? " ending in an unknown owner" : ""));
        const QString name = QStringLiteral("n%1%2").arg(c.count).arg(c.badLast ? "bad" : "");
        const QString book = QStringLiteral("--book={dir}/") + name + QStringLiteral(".book");
        ASSERT_EQ(Run({book, "create", "--admin", "老王"}, kAdminPassword).exitCode, 0);
        WriteEntries(folder.filePath(name + QStringLiteral(".csv")), c.count, c.badLast);
        const Result_st result =
            Run({book, "--user=老王", "import", "{dir}/" + name + QStringLiteral(".csv")}, kAdminPassword);
        int64_t sum = 0;
        for (int32_t i = 0; i < c.count; ++i) sum -= 1 + i % 50;
        const int32_t booked = c.badLast ? 0 : c.count;
        if (c.badLast) {
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_TRUE(result.err.contains(QStringLiteral("张三 第%1行").arg(c.count + 1))) << result.err.toStdString();
            sum = 0;
        } else {
            EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
            EXPECT_TRUE(result.out.contains(QStringLiteral("共导入%1条").arg(c.count))) << result.out.toStdString();
        }
        const Result_st balance = Run({book, "--user=老王", "balance"}, kAdminPassword);
        EXPECT_EQ(balance.out, QStringLiteral("个人帐户  %1\n公共帐户  %1\n").arg(sum));
        DB_ns::LocalDB_cl opened;
        opened.Open(QString(), Book(name + QStringLiteral(".book")));
        int32_t count = -1, indexes = -1;
        opened.QueryCount(QStringLiteral("select count(*) from zorb_record where valid = '1'"), count);
        opened.QueryCount(QStringLiteral("select count(*) from sqlite_master where type = 'index' and "
                                         "name in ('zorb_record_time','zorb_record_sums')"),
                          indexes);
        EXPECT_EQ(count, booked);
        EXPECT_EQ(indexes, 2);
        // The indexes hold every entry of the table, and nothing else.
        sqlite3* db = nullptr;
        sqlite3_stmt* check = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(Book(name + QStringLiteral(".book"))).constData(), &db,
                                  SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_prepare_v2(db, "pragma integrity_check", -1, &check, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_step(check), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
        sqlite3_finalize(check);
        sqlite3_close_v2(db);
    }
}
