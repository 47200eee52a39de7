/*
 * Deals the private test slots of a class out among n processes and rewrites argc and argv so that
 * QtTest runs this process's share by name. It has to run before the application object reads the
 * arguments. A malformed share, or one left with no functions, ends the process through qFatal.
 */
#include "TestShard.h"

#include <QByteArrayList>

#include <vector>

namespace
{
bool isTestFunction(const QMetaMethod &method)
{
    static const QByteArrayList fixtures = {"initTestCase", "cleanupTestCase", "init", "cleanup",
                                            "initTestCase_data"};
    const QByteArray name = method.name();
    return method.methodType() == QMetaMethod::Slot && method.access() == QMetaMethod::Private &&
           method.parameterCount() == 0 && !fixtures.contains(name) && !name.endsWith("_data");
}
} // namespace

void TestShard::select(const QMetaObject &test, int &argc, char **&argv)
{
    const QByteArray share = qgetenv("KELDRA_TEST_SHARD");
    if (share.isEmpty() || argc != 1)
        return;
    const QByteArrayList parts = share.split('/');
    bool kOk = false;
    bool nOk = false;
    const int k = parts.size() == 2 ? parts[0].toInt(&kOk) : 0;
    const int n = parts.size() == 2 ? parts[1].toInt(&nOk) : 0;
    if (!kOk || !nOk || n < 1 || k < 1 || k > n)
        qFatal("KELDRA_TEST_SHARD is \"%s\", not k/n with 1 <= k <= n", share.constData());

    // Static, since argv points into this storage after the return; the names must all be in place
    // before their data() pointers are taken below.
    static std::vector<QByteArray> names;
    int index = 0;
    for (int i = test.methodOffset(); i < test.methodCount(); ++i) {
        const QMetaMethod method = test.method(i);
        // `index` advances past test functions alone, so a share of 2/3 takes those at 1, 4, 7.
        if (isTestFunction(method) && index++ % n == k - 1)
            names.push_back(method.name());
    }
    // No functions named would run them all.
    if (names.empty())
        qFatal("%s has no test function for share %s", test.className(), share.constData());

    static std::vector<char *> arguments;
    arguments.push_back(argv[0]);
    for (QByteArray &name : names)
        arguments.push_back(name.data());
    arguments.push_back(nullptr);
    argc = int(arguments.size()) - 1;
    argv = arguments.data();
}
