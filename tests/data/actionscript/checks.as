// Each check draws a square: green when it holds, red when not.
var checks = 0;
function mark(pass) {
    var x = 2 + checks++ * 10;
    _root.beginFill(pass ? 0x00ff00 : 0xff0000);
    _root.moveTo(x, 80);
    _root.lineTo(x + 8, 80);
    _root.lineTo(x + 8, 90);
    _root.lineTo(x, 90);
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
