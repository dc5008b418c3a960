function f(a:Number, b):Void { var c = a; return function () { return c + b; }; }
x = {a: 1, "b": [1, , 2]};
new o.C(1); gotoAndPlay(2); getURL("u", "w", "POST"); fscommand("q", "");
