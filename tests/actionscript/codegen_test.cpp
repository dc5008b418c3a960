// Scripts compiled and read back from the movie: each snippet against its
// action listing.
#include "listing.h"

#include "actionscript/compiler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One snippet with the complete listing expected for it. Constants are written as cN, an index
// into the ConstantPool line at the top, and registers as rN. Branch offsets count bytes from the
// end of the branch action, so a change in the size of one push also changes the offsets of the
// branches that cross it. Both strings are literals, so the tables hold plain pointers and own
// nothing.
struct Case {
    const char *source;
    // One action per line, each ended by a newline. The text is compared whole, so an extra,
    // missing or reordered action fails the case even if the script would behave the same.
    const char *actions;
};

// Runs through a table without stopping at a mismatch: EXPECT_EQ records the failure and goes on,
// so one run reports each case that differs.
void check(const Case *cases, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        // All cases of a table share the EXPECT_EQ below, so the trace is what tells which snippet
        // a failure belongs to. It is scoped to the loop body and gone before the next case
        // starts.
        SCOPED_TRACE(cases[i].source);
        // The left side is a std::string, so this compares characters and not pointers.
        EXPECT_EQ(astest::listing(cases[i].source), cases[i].actions);
    }
}

// A macro because the number of cases must be taken while the table is still an array; as a
// function argument it would have decayed to a pointer and lost its length. For kPushesAndThePool
// it expands to check(table, 3). Pass the table by name, not through a pointer, or the division
// gives a wrong count.
#define CHECK_TABLE(table) check(table, sizeof table / sizeof table[0])

// Numbers as int or double, pushes merged, the pool in first-use order.
const Case kPushesAndThePool[] = {
    {"trace(1); trace(-0); trace(-7); trace(2147483647); trace(2147483648); trace(1.5); "
     "trace(1e300); trace(0x10);",
     "Push int 1\n"
     "Trace\n"
     "Push double -0\n"
     "Trace\n"
     "Push int -7\n"
     "Trace\n"
     "Push int 2147483647\n"
     "Trace\n"
     "Push double 2147483648\n"
     "Trace\n"
     "Push double 1.5\n"
     "Trace\n"
     "Push double 1e+300\n"
     "Trace\n"
     "Push int 16\n"
     "Trace\n"},
    {"f(1, \"s\", true, false, null, undefined);",
     "ConstantPool \"s\", \"f\"\n"
     "Push undefined, null, bool false, bool true, constant c0, int 1, int 6, constant c1\n"
     "CallFunction\n"
     "Pop\n"},
    {"a = \"x\"; b = \"y\"; c = \"x\";", "ConstantPool \"a\", \"x\", \"b\", \"y\", \"c\"\n"
                                         "Push constant c0, constant c1\n"
                                         "SetVariable\n"
                                         "Push constant c2, constant c3\n"
                                         "SetVariable\n"
                                         "Push constant c4, constant c1\n"
                                         "SetVariable\n"},
};

// Statements and their branches.
const Case kStatements[] = {
    {"var n = 1, m;", "ConstantPool \"n\", \"m\"\n"
                      "Push constant c0, int 1\n"
                      "DefineLocal\n"
                      "Push constant c1\n"
                      "DefineLocal2\n"},
    {"if (a) b(); else c();", "ConstantPool \"a\", \"b\", \"c\"\n"
                              "Push constant c0\n"
                              "GetVariable\n"
                              "Not\n"
                              "If +17\n"
                              "Push int 0, constant c1\n"
                              "CallFunction\n"
                              "Pop\n"
                              "Jump +12\n"
                              "Push int 0, constant c2\n"
                              "CallFunction\n"
                              "Pop\n"},
    {"while (i < 3) i++;", "ConstantPool \"i\"\n"
                           "Push constant c0\n"
                           "GetVariable\n"
                           "Push int 3\n"
                           "Less2\n"
                           "Not\n"
                           "If +15\n"
                           "Push constant c0, constant c0\n"
                           "GetVariable\n"
                           "Increment\n"
                           "SetVariable\n"
                           "Jump -36\n"},
    {"do { i--; } while (i > 0)", "ConstantPool \"i\"\n"
                                  "Push constant c0, constant c0\n"
                                  "GetVariable\n"
                                  "Decrement\n"
                                  "SetVariable\n"
                                  "Push constant c0\n"
                                  "GetVariable\n"
                                  "Push int 0\n"
                                  "Greater\n"
                                  "If -30\n"},
    {"for (var i = 0; i < 2; i++) { if (i == 1) continue; break; }",
     "ConstantPool \"i\"\n"
     "Push constant c0, int 0\n"
     "DefineLocal\n"
     "Push constant c0\n"
     "GetVariable\n"
     "Push int 2\n"
     "Less2\n"
     "Not\n"
     "If +46\n"
     "Push constant c0\n"
     "GetVariable\n"
     "Push int 1\n"
     "Equals2\n"
     "Not\n"
     "If +5\n"
     "Jump +5\n"
     "Jump +15\n"
     "Push constant c0, constant c0\n"
     "GetVariable\n"
     "Increment\n"
     "SetVariable\n"
     "Jump -67\n"},
    {"for (var k in o) trace(k);", "ConstantPool \"o\", \"k\"\n"
                                   "Push constant c0\n"
                                   "GetVariable\n"
                                   "Enumerate2\n"
                                   "PushDuplicate\n"
                                   "Push null\n"
                                   "Equals2\n"
                                   "If +19\n"
                                   "Push constant c1\n"
                                   "StackSwap\n"
                                   "DefineLocal\n"
                                   "Push constant c1\n"
                                   "GetVariable\n"
                                   "Trace\n"
                                   "Jump -30\n"
                                   "Pop\n"},
    {"for (k in o) { if (k) break; }", "ConstantPool \"o\", \"k\"\n"
                                       "Push constant c0\n"
                                       "GetVariable\n"
                                       "Enumerate2\n"
                                       "PushDuplicate\n"
                                       "Push null\n"
                                       "Equals2\n"
                                       "If +45\n"
                                       "Push constant c1\n"
                                       "StackSwap\n"
                                       "SetVariable\n"
                                       "Push constant c1\n"
                                       "GetVariable\n"
                                       "Not\n"
                                       "If +5\n"
                                       "Jump +5\n"
                                       "Jump -40\n"
                                       "Push null\n"
                                       "Equals2\n"
                                       "Not\n"
                                       "If -11\n"
                                       "Jump +1\n"
                                       "Pop\n"},
    {"for (o.p in q) ;", "ConstantPool \"q\", \"o\", \"p\"\n"
                         "Push constant c0\n"
                         "GetVariable\n"
                         "Enumerate2\n"
                         "PushDuplicate\n"
                         "Push null\n"
                         "Equals2\n"
                         "If +19\n"
                         "Push constant c1\n"
                         "GetVariable\n"
                         "StackSwap\n"
                         "Push constant c2\n"
                         "StackSwap\n"
                         "SetMember\n"
                         "Jump -30\n"
                         "Pop\n"},
    {"switch (x) { case 1: a(); break; default: b(); case \"z\": c(); }",
     "ConstantPool \"x\", \"z\", \"a\", \"b\", \"c\"\n"
     "Push constant c0\n"
     "GetVariable\n"
     "StoreRegister r2\n"
     "Pop\n"
     "Push register r2, int 1\n"
     "StrictEquals\n"
     "If +18\n"
     "Push register r2, constant c1\n"
     "StrictEquals\n"
     "If +34\n"
     "Jump +17\n"
     "Push int 0, constant c2\n"
     "CallFunction\n"
     "Pop\n"
     "Jump +24\n"
     "Push int 0, constant c3\n"
     "CallFunction\n"
     "Pop\n"
     "Push int 0, constant c4\n"
     "CallFunction\n"
     "Pop\n"},
};

// Every operator.
const Case kOperators[] = {
    {"x = a + b - c * d / e % f;", "ConstantPool \"x\", \"a\", \"b\", \"c\", \"d\", \"e\", \"f\"\n"
                                   "Push constant c0, constant c1\n"
                                   "GetVariable\n"
                                   "Push constant c2\n"
                                   "GetVariable\n"
                                   "Add2\n"
                                   "Push constant c3\n"
                                   "GetVariable\n"
                                   "Push constant c4\n"
                                   "GetVariable\n"
                                   "Multiply\n"
                                   "Push constant c5\n"
                                   "GetVariable\n"
                                   "Divide\n"
                                   "Push constant c6\n"
                                   "GetVariable\n"
                                   "Modulo\n"
                                   "Subtract\n"
                                   "SetVariable\n"},
    {"x = (a & b) | (c ^ d) << 1 >> 2 >>> 3;", "ConstantPool \"x\", \"a\", \"b\", \"c\", \"d\"\n"
                                               "Push constant c0, constant c1\n"
                                               "GetVariable\n"
                                               "Push constant c2\n"
                                               "GetVariable\n"
                                               "BitAnd\n"
                                               "Push constant c3\n"
                                               "GetVariable\n"
                                               "Push constant c4\n"
                                               "GetVariable\n"
                                               "BitXor\n"
                                               "Push int 1\n"
                                               "BitLShift\n"
                                               "Push int 2\n"
                                               "BitRShift\n"
                                               "Push int 3\n"
                                               "BitURShift\n"
                                               "BitOr\n"
                                               "SetVariable\n"},
    {"x = a == b; x = a != b; x = a === b; x = a !== b;", "ConstantPool \"x\", \"a\", \"b\"\n"
                                                          "Push constant c0, constant c1\n"
                                                          "GetVariable\n"
                                                          "Push constant c2\n"
                                                          "GetVariable\n"
                                                          "Equals2\n"
                                                          "SetVariable\n"
                                                          "Push constant c0, constant c1\n"
                                                          "GetVariable\n"
                                                          "Push constant c2\n"
                                                          "GetVariable\n"
                                                          "Equals2\n"
                                                          "Not\n"
                                                          "SetVariable\n"
                                                          "Push constant c0, constant c1\n"
                                                          "GetVariable\n"
                                                          "Push constant c2\n"
                                                          "GetVariable\n"
                                                          "StrictEquals\n"
                                                          "SetVariable\n"
                                                          "Push constant c0, constant c1\n"
                                                          "GetVariable\n"
                                                          "Push constant c2\n"
                                                          "GetVariable\n"
                                                          "StrictEquals\n"
                                                          "Not\n"
                                                          "SetVariable\n"},
    {"x = a < b; x = a > b; x = a <= b; x = a >= b;", "ConstantPool \"x\", \"a\", \"b\"\n"
                                                      "Push constant c0, constant c1\n"
                                                      "GetVariable\n"
                                                      "Push constant c2\n"
                                                      "GetVariable\n"
                                                      "Less2\n"
                                                      "SetVariable\n"
                                                      "Push constant c0, constant c1\n"
                                                      "GetVariable\n"
                                                      "Push constant c2\n"
                                                      "GetVariable\n"
                                                      "Greater\n"
                                                      "SetVariable\n"
                                                      "Push constant c0, constant c1\n"
                                                      "GetVariable\n"
                                                      "Push constant c2\n"
                                                      "GetVariable\n"
                                                      "Greater\n"
                                                      "Not\n"
                                                      "SetVariable\n"
                                                      "Push constant c0, constant c1\n"
                                                      "GetVariable\n"
                                                      "Push constant c2\n"
                                                      "GetVariable\n"
                                                      "Less2\n"
                                                      "Not\n"
                                                      "SetVariable\n"},
    {"x = a instanceof B;", "ConstantPool \"x\", \"a\", \"B\"\n"
                            "Push constant c0, constant c1\n"
                            "GetVariable\n"
                            "Push constant c2\n"
                            "GetVariable\n"
                            "InstanceOf\n"
                            "SetVariable\n"},
    {"x = a && b; x = a || b;", "ConstantPool \"x\", \"a\", \"b\"\n"
                                "Push constant c0, constant c1\n"
                                "GetVariable\n"
                                "PushDuplicate\n"
                                "Not\n"
                                "If +7\n"
                                "Pop\n"
                                "Push constant c2\n"
                                "GetVariable\n"
                                "SetVariable\n"
                                "Push constant c0, constant c1\n"
                                "GetVariable\n"
                                "PushDuplicate\n"
                                "If +7\n"
                                "Pop\n"
                                "Push constant c2\n"
                                "GetVariable\n"
                                "SetVariable\n"},
    {"x = a ? b : c;", "ConstantPool \"x\", \"a\", \"c\", \"b\"\n"
                       "Push constant c0, constant c1\n"
                       "GetVariable\n"
                       "If +11\n"
                       "Push constant c2\n"
                       "GetVariable\n"
                       "Jump +6\n"
                       "Push constant c3\n"
                       "GetVariable\n"
                       "SetVariable\n"},
    {"x = (a, b);", "ConstantPool \"x\", \"a\", \"b\"\n"
                    "Push constant c0, constant c1\n"
                    "GetVariable\n"
                    "Pop\n"
                    "Push constant c2\n"
                    "GetVariable\n"
                    "SetVariable\n"},
    {"x = !a; x = -a; x = +a; x = ~a; x = typeof a; x = void a;", "ConstantPool \"x\", \"a\"\n"
                                                                  "Push constant c0, constant c1\n"
                                                                  "GetVariable\n"
                                                                  "Not\n"
                                                                  "SetVariable\n"
                                                                  "Push constant c0, constant c1\n"
                                                                  "GetVariable\n"
                                                                  "Push int -1\n"
                                                                  "Multiply\n"
                                                                  "SetVariable\n"
                                                                  "Push constant c0, constant c1\n"
                                                                  "GetVariable\n"
                                                                  "ToNumber\n"
                                                                  "SetVariable\n"
                                                                  "Push constant c0, constant c1\n"
                                                                  "GetVariable\n"
                                                                  "Push int -1\n"
                                                                  "BitXor\n"
                                                                  "SetVariable\n"
                                                                  "Push constant c0, constant c1\n"
                                                                  "GetVariable\n"
                                                                  "TypeOf\n"
                                                                  "SetVariable\n"
                                                                  "Push constant c0, constant c1\n"
                                                                  "GetVariable\n"
                                                                  "Pop\n"
                                                                  "Push undefined\n"
                                                                  "SetVariable\n"},
    {"delete o.p; delete o[k]; delete v;", "ConstantPool \"o\", \"p\", \"k\", \"v\"\n"
                                           "Push constant c0\n"
                                           "GetVariable\n"
                                           "Push constant c1\n"
                                           "Delete\n"
                                           "Pop\n"
                                           "Push constant c0\n"
                                           "GetVariable\n"
                                           "Push constant c2\n"
                                           "GetVariable\n"
                                           "Delete\n"
                                           "Pop\n"
                                           "Push constant c3\n"
                                           "Delete2\n"
                                           "Pop\n"},
};

// Assignments, increments and compound assignments; the object of a member is evaluated once.
const Case kAssignments[] = {
    {"x = y = 1;", "ConstantPool \"x\", \"y\"\n"
                   "Push constant c0, constant c1, int 1\n"
                   "StoreRegister r0\n"
                   "SetVariable\n"
                   "Push register r0\n"
                   "SetVariable\n"},
    {"i++; ++i; i--; x = i++; x = ++i;", "ConstantPool \"i\", \"x\"\n"
                                         "Push constant c0, constant c0\n"
                                         "GetVariable\n"
                                         "Increment\n"
                                         "SetVariable\n"
                                         "Push constant c0, constant c0\n"
                                         "GetVariable\n"
                                         "Increment\n"
                                         "SetVariable\n"
                                         "Push constant c0, constant c0\n"
                                         "GetVariable\n"
                                         "Decrement\n"
                                         "SetVariable\n"
                                         "Push constant c1, constant c0, constant c0\n"
                                         "GetVariable\n"
                                         "StoreRegister r0\n"
                                         "Increment\n"
                                         "SetVariable\n"
                                         "Push register r0\n"
                                         "SetVariable\n"
                                         "Push constant c1, constant c0, constant c0\n"
                                         "GetVariable\n"
                                         "Increment\n"
                                         "StoreRegister r0\n"
                                         "SetVariable\n"
                                         "Push register r0\n"
                                         "SetVariable\n"},
    {"o.p++; x = o.p--; x = --o.p;", "ConstantPool \"o\", \"p\", \"x\"\n"
                                     "Push constant c0\n"
                                     "GetVariable\n"
                                     "StoreRegister r0\n"
                                     "Push constant c1, register r0, constant c1\n"
                                     "GetMember\n"
                                     "Increment\n"
                                     "SetMember\n"
                                     "Push constant c2, constant c0\n"
                                     "GetVariable\n"
                                     "StoreRegister r0\n"
                                     "Push constant c1, register r0, constant c1\n"
                                     "GetMember\n"
                                     "StoreRegister r1\n"
                                     "Decrement\n"
                                     "SetMember\n"
                                     "Push register r1\n"
                                     "SetVariable\n"
                                     "Push constant c2, constant c0\n"
                                     "GetVariable\n"
                                     "StoreRegister r0\n"
                                     "Push constant c1, register r0, constant c1\n"
                                     "GetMember\n"
                                     "Decrement\n"
                                     "StoreRegister r1\n"
                                     "SetMember\n"
                                     "Push register r1\n"
                                     "SetVariable\n"},
    {"o[k] += 1; x = o[k]++;", "ConstantPool \"o\", \"k\", \"x\"\n"
                               "Push constant c0\n"
                               "GetVariable\n"
                               "Push constant c1\n"
                               "GetVariable\n"
                               "StoreRegister r1\n"
                               "Pop\n"
                               "StoreRegister r0\n"
                               "Push register r1, register r0, register r1\n"
                               "GetMember\n"
                               "Push int 1\n"
                               "Add2\n"
                               "SetMember\n"
                               "Push constant c2, constant c0\n"
                               "GetVariable\n"
                               "Push constant c1\n"
                               "GetVariable\n"
                               "StoreRegister r1\n"
                               "Pop\n"
                               "StoreRegister r0\n"
                               "Push register r1, register r0, register r1\n"
                               "GetMember\n"
                               "StoreRegister r1\n"
                               "Increment\n"
                               "SetMember\n"
                               "Push register r1\n"
                               "SetVariable\n"},
    {"o.x -= 1; o.x *= 2; o.x /= 3; o.x %= 4; o.x <<= 1; o.x >>= 1; o.x >>>= 1; o.x &= 1; o.x |= "
     "1; o.x ^= 1;",
     "ConstantPool \"o\", \"x\"\n"
     "Push constant c0\n"
     "GetVariable\n"
     "StoreRegister r0\n"
     "Push constant c1, register r0, constant c1\n"
     "GetMember\n"
     "Push int 1\n"
     "Subtract\n"
     "SetMember\n"
     "Push constant c0\n"
     "GetVariable\n"
     "StoreRegister r0\n"
     "Push constant c1, register r0, constant c1\n"
     "GetMember\n"
     "Push int 2\n"
     "Multiply\n"
     "SetMember\n"
     "Push constant c0\n"
     "GetVariable\n"
     "StoreRegister r0\n"
     "Push constant c1, register r0, constant c1\n"
     "GetMember\n"
     "Push int 3\n"
     "Divide\n"
     "SetMember\n"
     "Push constant c0\n"
     "GetVariable\n"
     "StoreRegister r0\n"
     "Push constant c1, register r0, constant c1\n"
     "GetMember\n"
     "Push int 4\n"
     "Modulo\n"
     "SetMember\n"
     "Push constant c0\n"
     "GetVariable\n"
     "StoreRegister r0\n"
     "Push constant c1, register r0, constant c1\n"
     "GetMember\n"
     "Push int 1\n"
     "BitLShift\n"
     "SetMember\n"
     "Push constant c0\n"
     "GetVariable\n"
     "StoreRegister r0\n"
     "Push constant c1, register r0, constant c1\n"
     "GetMember\n"
     "Push int 1\n"
     "BitRShift\n"
     "SetMember\n"
     "Push constant c0\n"
     "GetVariable\n"
     "StoreRegister r0\n"
     "Push constant c1, register r0, constant c1\n"
     "GetMember\n"
     "Push int 1\n"
     "BitURShift\n"
     "SetMember\n"
     "Push constant c0\n"
     "GetVariable\n"
     "StoreRegister r0\n"
     "Push constant c1, register r0, constant c1\n"
     "GetMember\n"
     "Push int 1\n"
     "BitAnd\n"
     "SetMember\n"
     "Push constant c0\n"
     "GetVariable\n"
     "StoreRegister r0\n"
     "Push constant c1, register r0, constant c1\n"
     "GetMember\n"
     "Push int 1\n"
     "BitOr\n"
     "SetMember\n"
     "Push constant c0\n"
     "GetVariable\n"
     "StoreRegister r0\n"
     "Push constant c1, register r0, constant c1\n"
     "GetMember\n"
     "Push int 1\n"
     "BitXor\n"
     "SetMember\n"},
    {"x = o.p = 5;", "ConstantPool \"x\", \"o\", \"p\"\n"
                     "Push constant c0, constant c1\n"
                     "GetVariable\n"
                     "Push constant c2, int 5\n"
                     "StoreRegister r1\n"
                     "SetMember\n"
                     "Push register r1\n"
                     "SetVariable\n"},
};

// Calls, constructors, object and array literals.
const Case kCallsAndObjects[] = {
    {"o.m(1, 2); o[\"m\"](); f()(); new C(1); new o.C(2); new (f())();",
     "ConstantPool \"o\", \"m\", \"f\", \"C\"\n"
     "Push int 2, int 1, int 2, constant c0\n"
     "GetVariable\n"
     "Push constant c1\n"
     "CallMethod\n"
     "Pop\n"
     "Push int 0, constant c0\n"
     "GetVariable\n"
     "Push constant c1\n"
     "CallMethod\n"
     "Pop\n"
     "Push int 0, int 0, constant c2\n"
     "CallFunction\n"
     "Push undefined\n"
     "CallMethod\n"
     "Pop\n"
     "Push int 1, int 1, constant c3\n"
     "NewObject\n"
     "Pop\n"
     "Push int 2, int 1, constant c0\n"
     "GetVariable\n"
     "Push constant c3\n"
     "NewMethod\n"
     "Pop\n"
     "Push int 0, int 0, constant c2\n"
     "CallFunction\n"
     "Push undefined\n"
     "NewMethod\n"
     "Pop\n"},
    {"x = {a: 1, \"b c\": 2, 3: 4}; y = [1, , 2];",
     "ConstantPool \"x\", \"a\", \"b c\", \"3\", \"y\"\n"
     "Push constant c0, constant c1, int 1, constant c2, int 2, constant c3, int 4, int 3\n"
     "InitObject\n"
     "SetVariable\n"
     "Push constant c4, int 2, undefined, int 1, int 3\n"
     "InitArray\n"
     "SetVariable\n"},
    {"Math.max(1, 2); Mouse.addListener(o); updateAfterEvent();",
     "ConstantPool \"Math\", \"max\", \"o\", \"Mouse\", \"addListener\", \"updateAfterEvent\"\n"
     "Push int 2, int 1, int 2, constant c0\n"
     "GetVariable\n"
     "Push constant c1\n"
     "CallMethod\n"
     "Pop\n"
     "Push constant c2\n"
     "GetVariable\n"
     "Push int 1, constant c3\n"
     "GetVariable\n"
     "Push constant c4\n"
     "CallMethod\n"
     "Pop\n"
     "Push int 0, constant c5\n"
     "CallFunction\n"
     "Pop\n"},
    {"_root.onEnterFrame = function () { this._x++; };",
     "ConstantPool \"_root\", \"onEnterFrame\", \"_x\"\n"
     "Push constant c0\n"
     "GetVariable\n"
     "Push constant c1\n"
     "DefineFunction2 \"\" () registers 2 flags 0x0029 size 21\n"
     "Push register r1\n"
     "StoreRegister r0\n"
     "Push constant c2, register r0, constant c2\n"
     "GetMember\n"
     "Increment\n"
     "SetMember\n"
     "SetMember\n"},
    {"function Z(k) { this.k = k; } Z.prototype.zoom = function (s) { return this.k * s; }; var z "
     "= new Z(2); Sub.prototype = new Base();",
     "ConstantPool \"k\", \"Z\", \"prototype\", \"zoom\", \"z\", \"Sub\", \"Base\"\n"
     "DefineFunction2 \"Z\" (r2:k) registers 3 flags 0x0029 size 10\n"
     "Push register r1, constant c0, register r2\n"
     "SetMember\n"
     "Push constant c1\n"
     "GetVariable\n"
     "Push constant c2\n"
     "GetMember\n"
     "Push constant c3\n"
     "DefineFunction2 \"\" (r2:s) registers 3 flags 0x0029 size 15\n"
     "Push register r1, constant c0\n"
     "GetMember\n"
     "Push register r2\n"
     "Multiply\n"
     "Return\n"
     "SetMember\n"
     "Push constant c4, int 2, int 1, constant c1\n"
     "NewObject\n"
     "DefineLocal\n"
     "Push constant c5\n"
     "GetVariable\n"
     "Push constant c2, int 0, constant c6\n"
     "NewObject\n"
     "SetMember\n"},
};

// DefineFunction2: preloads, suppressions and registers.
const Case kFunctions[] = {
    {"var n:Number = 0; function f(a:Number, b:String):Void { var c:Object = a; return c; }",
     "ConstantPool \"n\"\n"
     "DefineFunction2 \"f\" (r1:a, r2:b) registers 4 flags 0x002a size 16\n"
     "Push register r1\n"
     "StoreRegister r3\n"
     "Pop\n"
     "Push register r3\n"
     "Return\n"
     "Push constant c0, int 0\n"
     "DefineLocal\n"},
    {"function g() { return; }\nfunction f() { return 1; }",
     "DefineFunction2 \"g\" () registers 0 flags 0x002a size 5\n"
     "Push undefined\n"
     "Return\n"
     "DefineFunction2 \"f\" () registers 0 flags 0x002a size 9\n"
     "Push int 1\n"
     "Return\n"},
    {"function f(a, b) { var c = a + b; return c; }",
     "DefineFunction2 \"f\" (r1:a, r2:b) registers 4 flags 0x002a size 19\n"
     "Push register r1, register r2\n"
     "Add2\n"
     "StoreRegister r3\n"
     "Pop\n"
     "Push register r3\n"
     "Return\n"},
    {"function f() { return this._x + arguments.length; }",
     "ConstantPool \"_x\", \"length\"\n"
     "DefineFunction2 \"f\" () registers 3 flags 0x0025 size 18\n"
     "Push register r1, constant c0\n"
     "GetMember\n"
     "Push register r2, constant c1\n"
     "GetMember\n"
     "Add2\n"
     "Return\n"},
    {"function f() { return _root._x + _parent._y + _global.z + super.m(); }",
     "ConstantPool \"_x\", \"_y\", \"z\", \"m\"\n"
     "DefineFunction2 \"f\" () registers 5 flags 0x01da size 41\n"
     "Push register r2, constant c0\n"
     "GetMember\n"
     "Push register r3, constant c1\n"
     "GetMember\n"
     "Add2\n"
     "Push register r4, constant c2\n"
     "GetMember\n"
     "Add2\n"
     "Push int 0, register r1, constant c3\n"
     "CallMethod\n"
     "Add2\n"
     "Return\n"},
    {"function outer(a) { var b = 1; var c = 2; return function () { return a + b; }; }",
     "ConstantPool \"b\", \"a\"\n"
     "DefineFunction2 \"outer\" (r0:a) registers 2 flags 0x002a size 56\n"
     "Push constant c0\n"
     "DefineLocal2\n"
     "Push constant c0, int 1\n"
     "DefineLocal\n"
     "Push int 2\n"
     "StoreRegister r1\n"
     "Pop\n"
     "DefineFunction2 \"\" () registers 0 flags 0x002a size 14\n"
     "Push constant c1\n"
     "GetVariable\n"
     "Push constant c0\n"
     "GetVariable\n"
     "Add2\n"
     "Return\n"
     "Return\n"},
    // Captured by a function written before the var statement; defined on entry, so the
    // assignment before the var statement stays local.
    {"function f() { x = 1; var g = function () { return x; }; var x; return g(); }",
     "ConstantPool \"x\"\n"
     "DefineFunction2 \"f\" () registers 2 flags 0x002a size 53\n"
     "Push constant c0\n"
     "DefineLocal2\n"
     "Push constant c0, int 1\n"
     "SetVariable\n"
     "DefineFunction2 \"\" () registers 0 flags 0x002a size 7\n"
     "Push constant c0\n"
     "GetVariable\n"
     "Return\n"
     "StoreRegister r1\n"
     "Pop\n"
     "Push int 0, register r1, undefined\n"
     "CallMethod\n"
     "Return\n"},
    {"function f(a) { var b = 1; return eval(\"a\") + b; }",
     "ConstantPool \"b\", \"a\"\n"
     "DefineFunction2 \"f\" (r0:a) registers 0 flags 0x0000 size 31\n"
     "Push constant c0\n"
     "DefineLocal2\n"
     "Push constant c0, int 1\n"
     "DefineLocal\n"
     "Push constant c1\n"
     "GetVariable\n"
     "Push constant c0\n"
     "GetVariable\n"
     "Add2\n"
     "Return\n"},
    {"function f(o) { for (var k in o) { if (k) return k; } }",
     "DefineFunction2 \"f\" (r1:o) registers 3 flags 0x002a size 66\n"
     "Push register r1\n"
     "Enumerate2\n"
     "PushDuplicate\n"
     "Push null\n"
     "Equals2\n"
     "If +48\n"
     "StoreRegister r2\n"
     "Pop\n"
     "Push register r2\n"
     "Not\n"
     "If +27\n"
     "Push register r2\n"
     "StoreRegister r0\n"
     "Pop\n"
     "Push null\n"
     "Equals2\n"
     "Not\n"
     "If -11\n"
     "Push register r0\n"
     "Return\n"
     "Jump -59\n"
     "Pop\n"},
    {"function f(x) { switch (x) { case 1: return 1; } var t = o.p += 1; }",
     "ConstantPool \"o\", \"p\"\n"
     "DefineFunction2 \"f\" (r1:x) registers 5 flags 0x002a size 84\n"
     "Push register r1\n"
     "StoreRegister r3\n"
     "Pop\n"
     "Push register r3, int 1\n"
     "StrictEquals\n"
     "If +5\n"
     "Jump +9\n"
     "Push int 1\n"
     "Return\n"
     "Push constant c0\n"
     "GetVariable\n"
     "StoreRegister r0\n"
     "Push constant c1, register r0, constant c1\n"
     "GetMember\n"
     "Push int 1\n"
     "Add2\n"
     "StoreRegister r4\n"
     "SetMember\n"
     "Push register r4\n"
     "StoreRegister r2\n"
     "Pop\n"},
    {"x = function () {}; x = function named(a) { return a; };",
     "ConstantPool \"x\"\n"
     "Push constant c0\n"
     "DefineFunction2 \"\" () registers 0 flags 0x002a size 0\n"
     "SetVariable\n"
     "Push constant c0\n"
     "DefineFunction2 \"\" (r1:a) registers 2 flags 0x002a size 6\n"
     "Push register r1\n"
     "Return\n"
     "SetVariable\n"},
    {"function f() {} function f2() { function g() {} return g; }",
     "DefineFunction2 \"f\" () registers 0 flags 0x002a size 0\n"
     "DefineFunction2 \"f2\" () registers 2 flags 0x002a size 22\n"
     "DefineFunction2 \"\" () registers 0 flags 0x002a size 0\n"
     "StoreRegister r1\n"
     "Pop\n"
     "Push register r1\n"
     "Return\n"},
};

// Built-ins by plain name, unless a declaration shadows them.
const Case kBuiltIns[] = {
    {"stop(); play(); nextFrame(); prevFrame(); stopAllSounds(); stopDrag();", "Stop\n"
                                                                               "Play\n"
                                                                               "NextFrame\n"
                                                                               "PreviousFrame\n"
                                                                               "StopSounds\n"
                                                                               "EndDrag\n"},
    {"x = getTimer(); x = random(10); x = int(2.5); x = eval(\"v\"); x = targetPath(this);",
     "ConstantPool \"x\", \"v\", \"this\"\n"
     "Push constant c0\n"
     "GetTime\n"
     "SetVariable\n"
     "Push constant c0, int 10\n"
     "RandomNumber\n"
     "SetVariable\n"
     "Push constant c0, double 2.5\n"
     "ToInteger\n"
     "SetVariable\n"
     "Push constant c0, constant c1\n"
     "GetVariable\n"
     "SetVariable\n"
     "Push constant c0, constant c2\n"
     "GetVariable\n"
     "TargetPath\n"
     "SetVariable\n"},
    {"gotoAndPlay(3); gotoAndStop(1); gotoAndPlay(\"label\"); gotoAndStop(n);",
     "ConstantPool \"label\", \"n\"\n"
     "GotoFrame 2\n"
     "Play\n"
     "GotoFrame 0\n"
     "Push constant c0\n"
     "GotoFrame2 play\n"
     "Push constant c1\n"
     "GetVariable\n"
     "GotoFrame2 stop\n"},
    {"getURL(\"http://a.example/\"); getURL(\"u\", \"_blank\"); getURL(\"u\", \"w\", \"POST\"); "
     "getURL(\"u\", \"w\", \"GET\");",
     "ConstantPool \"http://a.example/\", \"\", \"u\", \"_blank\", \"w\"\n"
     "Push constant c0, constant c1\n"
     "GetURL2 0x00\n"
     "Push constant c2, constant c3\n"
     "GetURL2 0x00\n"
     "Push constant c2, constant c4\n"
     "GetURL2 0x80\n"
     "Push constant c2, constant c4\n"
     "GetURL2 0x40\n"},
    {"fscommand(\"fullscreen\", \"true\"); fscommand(cmd);",
     "ConstantPool \"FSCommand:fullscreen\", \"true\", \"FSCommand:\", \"cmd\", \"\"\n"
     "Push constant c0, constant c1\n"
     "GetURL2 0x00\n"
     "Push constant c2, constant c3\n"
     "GetVariable\n"
     "Add2\n"
     "Push constant c4\n"
     "GetURL2 0x00\n"},
    {"startDrag(\"clip\"); startDrag(\"clip\", true); startDrag(\"clip\", false, 0, 1, 2, 3);",
     "ConstantPool \"clip\"\n"
     "Push bool false, bool false, constant c0\n"
     "StartDrag\n"
     "Push bool false, bool true, constant c0\n"
     "StartDrag\n"
     "Push int 0, int 1, int 2, int 3, bool true, bool false, constant c0\n"
     "StartDrag\n"},
    {"set(\"v\", 1); duplicateMovieClip(\"a\", \"b\", 1); removeMovieClip(\"b\");",
     "ConstantPool \"v\", \"a\", \"b\"\n"
     "Push constant c0, int 1\n"
     "SetVariable\n"
     "Push constant c1, constant c2, int 1, int 16384\n"
     "Add2\n"
     "CloneSprite\n"
     "Push constant c2\n"
     "RemoveSprite\n"},
    {"function trace(s) {} trace(1);",
     "ConstantPool \"trace\"\n"
     "DefineFunction2 \"trace\" (r1:s) registers 2 flags 0x002a size 0\n"
     "Push int 1, int 1, constant c0\n"
     "CallFunction\n"
     "Pop\n"},
    {"function f(stop) { stop(); }",
     "DefineFunction2 \"f\" (r1:stop) registers 2 flags 0x002a size 13\n"
     "Push int 0, register r1, undefined\n"
     "CallMethod\n"
     "Pop\n"},
};

// Statements ended by newlines.
const Case kSemicolonInsertion[] = {
    {"x = 1\ny = 2\n++z", "ConstantPool \"x\", \"y\", \"z\"\n"
                          "Push constant c0, int 1\n"
                          "SetVariable\n"
                          "Push constant c1, int 2\n"
                          "SetVariable\n"
                          "Push constant c2, constant c2\n"
                          "GetVariable\n"
                          "Increment\n"
                          "SetVariable\n"},
    {"return_value = 1\nx\n++\ny", "ConstantPool \"return_value\", \"x\", \"y\"\n"
                                   "Push constant c0, int 1\n"
                                   "SetVariable\n"
                                   "Push constant c1\n"
                                   "GetVariable\n"
                                   "Pop\n"
                                   "Push constant c2, constant c2\n"
                                   "GetVariable\n"
                                   "Increment\n"
                                   "SetVariable\n"},
};

// The int limits are tested on both sides: 2147483647 is pushed as an int and 2147483648 as a
// double. -0 has to be a double, since an integer has no negative zero, while -7 stays an int and
// 0x10 is simply int 16. The first listing has no ConstantPool line because the snippet has no
// strings and trace is an action, not a name to look up.
TEST(Compile, PushesAndThePool) {
    // Pool order follows the order of emission, not of the source. In f(1, "s", ...) the arguments
    // go on the stack last to first, then their count 6, then the name, so "s" is c0 and "f" is
    // c1. All eight values share one Push, because no other action stands between them. In the
    // third case "x" is both a value and a name, and takes a single entry, c1.
    CHECK_TABLE(kPushesAndThePool);
}

// The offsets can be checked by adding sizes. Push has a three-byte header, an int takes five
// bytes, a short constant or a register two, a branch action five, and a plain action one. In the
// if/else case If +17 skips a ten-byte push, CallFunction, Pop and the five-byte Jump, and Jump
// +12 skips the same call without the Jump. The while loop has 21 bytes of condition and 15 of
// body, hence If +15 to leave it and Jump -36 to repeat.
TEST(Compile, Statements) {
    // Enumerate2 leaves a null and then the property names on the stack, so leaving a for-in early
    // must empty it. In the case with break, Jump +5 leads to a loop of Push null, Equals2, Not
    // and If -11 that discards names up to and including the null. Jump +1 then steps over the
    // final Pop, which belongs to the normal exit: there PushDuplicate has left the null behind.
    // Without that jump, break would pop one value too many.
    CHECK_TABLE(kStatements);
}

// The name x is pushed before the right side is evaluated, as SetVariable expects the name below
// the value. Some operators have no action of their own and are built from others: != is Equals2
// and Not, <= is Greater and Not, >= is Less2 and Not, -a is a multiplication by -1, and ~a is an
// exclusive or with -1. void a still evaluates a, pops it and pushes undefined.
TEST(Compile, Operators) {
    // For a && b the left value is duplicated, and the copy is tested. If it decides the result,
    // If +7 jumps over Pop, Push and GetVariable, and the left value stays as the result;
    // otherwise it is popped and b takes its place. The conditional operator puts the false branch
    // first, so that If can jump on a true condition without a Not. That is why "c" comes before
    // "b" in its pool.
    CHECK_TABLE(kOperators);
}

// SetVariable and SetMember consume the value they store, so an assignment used as an expression
// keeps a copy in a register. In x = y = 1, StoreRegister r0 copies the 1 while leaving it on the
// stack, and Push register r0 then supplies it for x. A plain i++ makes no copy, since nothing
// reads its result. For x = i++ the copy is made before Increment and gives the old value; for x =
// ++i it is made after and gives the new one.
TEST(Compile, Assignments) {
    // A member update uses r0 for the object and r1 for the result. With o[k] += 1 the key comes
    // off the stack into r1, the object is copied to r0, and pushing r1, r0, r1 leaves object,
    // key, object, key. GetMember takes the upper pair and SetMember later the lower one, so o and
    // k are each evaluated once. In x = o[k]++ the old value may overwrite r1, because both uses
    // of the key are already on the stack.
    CHECK_TABLE(kAssignments);
}

// Calls push their arguments last to first, then the count, then what is called: o.m(1, 2) pushes
// 2, 1, the count 2, then o and "m". o["m"]() gives the same actions as a call with a dot. When
// the callee is a value and not a name, as in f()(), undefined stands in for the method name.
// There the outer count 0 is pushed before the inner call, so it already lies below the returned
// function.
TEST(Compile, CallsAndObjects) {
    // In Mouse.addListener(o) the argument is evaluated before the object, so "o" precedes "Mouse"
    // in the pool. An object literal pushes name and value pairs in source order and then the
    // number of pairs, whereas [1, , 2] goes in reverse with undefined for the hole: 2, undefined,
    // 1, count 3. A function's size covers the actions listed right after it: the 21 bytes of the
    // onEnterFrame handler end at the first SetMember, and the second stores the function itself.
    CHECK_TABLE(kCallsAndObjects);
}

// The flags say which implicit variables are put in registers or left out. 0x002a suppresses this,
// arguments and super; 0x0029 preloads this instead, and 0x0025 preloads this and arguments.
// Preloaded values take registers from r1 upwards, as the case with flags 0x01da shows: super is
// r1, _root r2, _parent r3 and _global r4, giving five registers with r0. Parameters come next and
// then locals, so f(a, b) with a local c uses r1, r2 and r3.
TEST(Compile, Functions) {
    // A variable read by an inner function cannot live in a register, because the inner function
    // looks it up by name. In outer, a is therefore passed as r0, meaning by name, and b is
    // defined with DefineLocal2 on entry, but c goes to r1. A call of eval could name anything, so
    // it turns registers off altogether: flags 0x0000, zero registers. A return inside for-in
    // saves its value in r0 while the remaining names are discarded.
    CHECK_TABLE(kFunctions);
}

// These calls become single actions where one exists. Frame numbers count from 1 in scripts and
// from 0 in GotoFrame, so gotoAndPlay(3) gives GotoFrame 2 and a Play; gotoAndStop(1) needs no
// second action, since GotoFrame leaves the movie stopped. A label or a variable is resolved at
// run time by GotoFrame2. A literal fscommand is joined to its prefix while compiling, but
// fscommand(cmd) needs Add2.
TEST(Compile, BuiltIns) {
    // A declaration with the same name wins over the built-in. After function trace(s) {},
    // trace(1) is an ordinary CallFunction, and a parameter named stop is called from its register
    // r1. startDrag fills in a missing lock argument with false and pushes true before it when
    // bounds are given. The depth of duplicateMovieClip has 16384 added by an Add2 at run time,
    // not while compiling: depth 1 becomes 16385.
    CHECK_TABLE(kBuiltIns);
}

// A line break ends a statement where the next token cannot continue it, so x = 1 and y = 2 need
// no semicolons. The ++ on the third line is a prefix of z and does not attach to the 2 before it.
TEST(Compile, SemicolonInsertion) {
    // In the second case ++ stands alone between x and y. A postfix operator may not be separated
    // from its operand by a newline, so x becomes a statement of its own, read and popped, and the
    // increment goes to y. The name return_value also checks that an identifier starting with a
    // keyword is not cut into return and a remainder.
    CHECK_TABLE(kSemicolonInsertion);
}

// Looks for part as one unbroken run of bytes. The match may start at any offset, not just at the
// start of an action, so the patterns passed in span a whole Push record and the Trace after it to
// make a chance match unlikely.
bool contains(const std::vector<std::uint8_t> &bytes, const std::vector<std::uint8_t> &part) {
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

// An index up to 255 is pushed with type 8 and one byte, a larger one with type 9 and two bytes,
// low byte first. The test looks at both sides of that limit and at the last entry.
TEST(Compile, PoolIndicesPast255TakeTwoBytes) {
    std::string source;
    // The strings are all different and trace adds no name to the pool, so string number i gets
    // index i and the 300 entries run from c0 to c299.
    for (int i = 0; i < 300; ++i)
        source += "trace('s" + std::to_string(i) + "');";
    const actionscript::Result r = actionscript::compile(source);
    // Stops the test here on a compile error, since the byte checks below would then only add
    // misleading failures.
    ASSERT_TRUE(r.ok());
    // 0x96 is Push, followed by its length 2, type 8, index 0xFF, and 0x26 for Trace. 255 is the
    // largest index that still fits the short form.
    EXPECT_TRUE(contains(r.bytes, {0x96, 0x02, 0x00, 0x08, 0xFF, 0x26}));       // c255
    // The record is one byte longer, so its length is 3, and the index 256 is stored as 0x00 0x01.
    EXPECT_TRUE(contains(r.bytes, {0x96, 0x03, 0x00, 0x09, 0x00, 0x01, 0x26})); // c256
    // 299 is 0x012B, stored as 0x2B 0x01. The nonzero low and high bytes would expose a swapped
    // order, as well as an index cut to eight bits.
    EXPECT_TRUE(contains(r.bytes, {0x96, 0x03, 0x00, 0x09, 0x2B, 0x01, 0x26})); // c299
    // Compiles the same source again through the listing, which confirms that the two-byte form is
    // also read back as index 299.
    const std::string listing = astest::listing(source);
    EXPECT_NE(listing.find("Push constant c299\nTrace\n"), std::string::npos);
}

TEST(Compile, StringsPastAFullPoolArePushedInline) {
    // 65 strings of 1000 bytes fill the pool's 64 KB record; the rest go inline, even
    // short ones, while pooled strings keep their index.
    std::string source;
    // Numbering from 100 keeps the suffix at three digits, so each string has 997 + 3 = 1000
    // characters and takes 1001 bytes with its terminator. 65 of them and the two-byte count make
    // 65067 bytes, which fits a 16-bit length; a 66th would make 66068, which does not.
    for (int i = 0; i < 70; ++i)
        source += "trace('" + std::string(997, 'a') + std::to_string(100 + i) + "');";
    // Two probes after the pool has filled up: a string short enough for the space left, and a
    // repeat of the very first string. The short one would need just six bytes and bring the
    // record to 65073, yet it is expected inline, so the first string that does not fit closes the
    // pool for good.
    source += "trace('short'); trace('" + std::string(997, 'a') + "100');";
    const std::string listing = astest::listing(source);
    // The pool is the first line of the listing, so cutting at the first newline keeps commas from
    // later pushes out of the count.
    const std::string pool = listing.substr(0, listing.find('\n'));
    // Entries are separated by commas and the strings contain none, so 64 commas mean 65 entries,
    // c0 to c64.
    EXPECT_EQ(std::count(pool.begin(), pool.end(), ','), 64);
    // Checks the exact changeover: c64 is the string ending in 164, and the next one, ending in
    // 165, is written out in its own Push.
    EXPECT_NE(
        listing.find("Push constant c64\nTrace\nPush string \"" + std::string(997, 'a') + "165\""),
        std::string::npos);
    // The repeat of the string ending in 100 is found as c0, so a full pool refuses new entries
    // but still answers for those it has.
    EXPECT_NE(listing.find("Push string \"short\"\nTrace\nPush constant c0\nTrace\n"),
              std::string::npos);
}

TEST(Compile, PushRecordsStopAt65535Bytes) {
    // 20,000 five-byte integers: two records, each within its 16-bit length.
    std::string source = "x = [";
    // The values run from 100000 to 119999, so each is pushed as an int of one type byte and four
    // value bytes. The comma after the last element must not add another one; a hole would show up
    // as an extra undefined in the byte total below.
    for (int i = 0; i < 20000; ++i)
        source += std::to_string(i + 100000) + ",";
    source += "];";
    const actionscript::Result r = actionscript::compile(source);
    // The walk below relies on well-formed records, so it must not start on the output of a failed
    // compile.
    ASSERT_TRUE(r.ok());
    // pos walks the action stream, pushes counts the Push records, and bytes adds up their
    // payloads without the three-byte headers.
    std::size_t pos = 0, pushes = 0, bytes = 0;
    while (pos < r.bytes.size()) {
        const std::uint8_t code = r.bytes[pos++];
        // Action codes below 0x80 are a single byte with no length field, so the next byte is
        // already another action. Reading a length here would throw the walk out of step.
        if (code < 0x80) continue;
        // The length is 16 bits, low byte first, and counts the payload alone. It can express at
        // most 65535, which is why a longer run of values has to be split into several records.
        const std::size_t len = r.bytes[pos] | (r.bytes[pos + 1] << 8);
        if (code == 0x96) {
            ++pushes;
            bytes += len;
        }
        // Steps over the two length bytes and the payload, so pos lands on the next action code.
        // This must happen for other long actions too, such as the ConstantPool at the start, and
        // not just for Push.
        pos += 2 + len;
    }
    // A length that was too large would carry pos beyond the end and stop the loop without any
    // other sign, so the walk must finish exactly on the last byte.
    EXPECT_EQ(pos, r.bytes.size());
    // The payload totals 100007 bytes, more than one record can hold and less than two can, so a
    // third record would mean that the first was closed too early.
    EXPECT_EQ(pushes, 2u);
    // The pooled name takes two bytes, a type and an index. The 20000 elements and the count that
    // InitArray reads are 20001 ints of five bytes, 100005 in all. A value lost or pushed twice
    // where the records are split would change this sum.
    EXPECT_EQ(bytes, 2u + 20001u * 5u); // "x", the elements and their count
}

} // namespace
