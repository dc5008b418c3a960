// Each check draws a square, 19 to a row from the bottom: green when it holds, red when not.
var checks = 0;
function mark(pass) {
    var x = 2 + (checks % 19) * 10, y = 80 - Math.floor(checks / 19) * 15;
    checks++;
    _root.beginFill(pass ? 0x00ff00 : 0xff0000);
    _root.moveTo(x, y);
    _root.lineTo(x + 8, y);
    _root.lineTo(x + 8, y + 10);
    _root.lineTo(x, y + 10);
    _root.endFill();
}
function counter() { var n = 0; return function () { n++; return n; }; }
var c = counter(); c();
mark(c() == 2);
function firstKey(o) { for (var k in o) { return k; } return null; }
function twoKeys() { var o = {a: 1, b: 2, c: 3}, n = 0; for (var k in o) { n++; if (n == 2) break; } return n; }
mark(firstKey({a: 1}) == "a" && twoKeys() == 2);
function sw(x) { var r = ""; switch (x) { case 1: r += "a"; case 2: r += "b"; break; default: r += "d"; } return r; }
mark(sw(1) == "ab" && sw(2) == "b" && sw(5) == "d");
function count() { return arguments.length; }
mark(count(1, 2, 3) == 3);
var calls = 0;
function key() { calls++; return "p"; }
var o = {p: 1};
o[key()] += 5;
mark(o.p == 6 && calls == 1);
var i = 5, a = i++, b = ++i;
function pp() { var i = 5; var a = i++; var b = ++i; return a * 100 + b * 10 + i; }
mark(a == 5 && b == 7 && i == 7 && pp() == 577);
mark((0 || "x") == "x" && (1 && 2) == 2 && (null && undefinedFunction()) == null);
function ev() { var secret = 42; return eval("secret"); }
mark(ev() == 42);
function A() {}
function B() {}
B.prototype = new A();
var bb = new B();
mark(bb instanceof A && typeof bb == "object" && !(o instanceof A));
var s = 0, j = 0;
do { j++; if (j % 2 == 0) continue; s += j; } while (j <= 9);
mark(s == 25 && j == 10 && 3 >= 3 && !(3 >= 4) && 2 <= 2);
var o2 = {x: 1};
delete o2.x;
mark(typeof o2.x == "undefined" && typeof mark == "function");
mark((1 === "1") == false && 1 == "1" && (2 > 1 ? "y" : "n") == "y" && 1 !== "1");
mark((5 & 3) == 1 && (5 | 3) == 7 && (5 ^ 3) == 6 && (1 << 4) == 16 && (-16 >> 2) == -4 &&
     (-1 >>> 28) == 15 && ~5 == -6);
mark([1, 2, 3].length == 3 && {a: {b: 7}}.a.b == 7 && [4, , 6][2] == 6);
mark("a" + 1 + 2 == "a12" && 1 + 2 + "a" == "3a" && 7 % 4 == 3 && -(2) * 3 == -6);
function outerH() { return inner(); function inner() { return 9; } }
mark(outerH() == 9);
function caps() { var fs = []; for (var i = 0; i < 3; i++) fs.push(function () { return i; }); return fs[0](); }
mark(caps() == 3);
var t = 0;
for (var q = 0; q < 10; q++) { if (q == 3) continue; if (q == 6) break; t += q; }
mark(t == 0 + 1 + 2 + 4 + 5);
function hoisted() { x9 = 1; var keep = function () { return x9; }; var x9; return keep(); }
mark(hoisted() == 1 && typeof _root.x9 == "undefined");
function nestedReturn(a, b) {
    for (var i in a) { for (var j in b) { if (a[i] == b[j]) return a[i]; } }
    return -1;
}
mark(nestedReturn([1, 2, 3], [5, 3]) == 3 && nestedReturn([1], [2]) == -1);
function fact(n) { return n <= 1 ? 1 : n * fact(n - 1); }
function outerFact(k) { function inner(n) { return n <= 1 ? 1 : n * inner(n - 1); } return inner(k); }
mark(fact(5) == 120 && outerFact(4) == 24);
mark("abc".charAt(1) == "b" && new Array(3).length == 3 && "\u00e9t\u00e9".length == 3);
function inc(o) { return o.n++; }
function add(a, i) { a[i] += 10; return --a[i]; }
var counterObject = {n: 4};
mark(inc(counterObject) == 4 && counterObject.n == 5 && add([1, 2], 1) == 11);
mark(1.5 * 2 == 3 && 0.25 + 0.5 == 0.75 && 1e300 > 1e299 && -2.5 < -2 && 0xff == 255 && 1 / 0 > 1e308);
mark(typeof function () {} == "function" && {f: function (v) { return v * 2; }}.f(4) == 8);
mark(int(2.7) == 2 && random(1) == 0 && getTimer() >= 0);
set("setByName", 5);
mark(setByName == 5 && eval("setByName") == 5 && eval("_root") == _root);
var k2 = 0;
do { k2++; if (k2 == 4) break; } while (true);
mark(k2 == 4);
function argsAndParams(a, b) { a = 10; return arguments.length * 100 + a + b; }
mark(argsAndParams(1, 2) == 212);
function swInLoop(list) {
    var out = "";
    for (var i = 0; i < list.length; i++) {
        switch (list[i]) { case 0: out += "z"; continue; case 1: out += "o"; break; default: out += "?"; }
        out += ".";
    }
    return out;
}
mark(swInLoop([0, 1, 2]) == "zo.?.");
var comma = (1, 2, 3);
mark(comma == 3 && (true ? false ? 1 : 2 : 3) == 2);
