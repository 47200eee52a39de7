#pragma once

#include <QMetaObject>
#include <QtTest>

// A long test executable runs as several ctest tests at once, each with a share of its test
// functions, so the suite's wall time is not set by one file. ctest names the share in
// KELDRA_TEST_SHARD as "k/n"; run by hand, with no share named, an executable runs everything.
namespace TestShard
{
// With a share named and no test functions on the command line, appends to the arguments the
// k-th of n shares of the test functions of `test`, dealt round in the order they are declared.
void select(const QMetaObject &test, int &argc, char **&argv);
} // namespace TestShard

// QTEST_MAIN, with the share chosen before the application sees the arguments.
#define KELDRA_TEST_MAIN(TestObject)                                                               \
    QTEST_MAIN_WRAPPER(TestObject, TestShard::select(TestObject::staticMetaObject, argc, argv);    \
                       QTEST_MAIN_SETUP())
