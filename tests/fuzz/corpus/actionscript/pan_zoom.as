// pan_zoom.as: drag to pan, wheel or +/- to zoom about the pointer, 0 to reset.
stop();
function Zoomer(target:MovieClip, limits:Object) {
    this.target = target;
    this.min = limits.min;
    this.max = limits.max;
    this.goal = 100;                        // wanted scale, percent
    this.dragging = false;
}
Zoomer.prototype.stageX = function ():Number {
    return this.target._x + this.target._xmouse * this.target._xscale / 100;
};
Zoomer.prototype.stageY = function ():Number {
    return this.target._y + this.target._ymouse * this.target._yscale / 100;
};
// Scale to s percent, keeping the stage point (px, py) where it is.
Zoomer.prototype.scaleAbout = function (s:Number, px:Number, py:Number):Void {
    var t = this.target, k = s / t._xscale;
    t._x = px - (px - t._x) * k;
    t._y = py - (py - t._y) * k;
    t._xscale = t._yscale = s;
};

var zoomer = new Zoomer(_root, {min: 10, max: 2000});
var steps = [[187, 1.25], [107, 1.25], [189, 0.8], [109, 0.8]];   // key code, factor

var mouseWatch = {};
mouseWatch.onMouseDown = function () {
    zoomer.dragging = true;
    zoomer.lastX = zoomer.stageX();
    zoomer.lastY = zoomer.stageY();
};
mouseWatch.onMouseMove = function () {
    if (!zoomer.dragging) return;
    var x = zoomer.stageX(), y = zoomer.stageY();
    _root._x += x - zoomer.lastX;
    _root._y += y - zoomer.lastY;
    zoomer.lastX = x;
    zoomer.lastY = y;
    updateAfterEvent();
};
mouseWatch.onMouseUp = function () { zoomer.dragging = false; };
mouseWatch.onMouseWheel = function (delta:Number) {
    zoomer.goal *= delta > 0 ? 1.25 : 0.8;
};
Mouse.addListener(mouseWatch);

Key.addListener({onKeyDown: function () {
    var code = Key.getCode();
    if (code == 48) {
        zoomer.goal = 100;
        _root._x = _root._y = 0;
    } else {
        for (var i = 0; i < steps.length; i++) {
            if (steps[i][0] == code) zoomer.goal *= steps[i][1];
        }
    }
}});

// Ease towards the wanted scale, a fifth of the way per frame.
_root.onEnterFrame = function () {
    zoomer.goal = Math.max(zoomer.min, Math.min(zoomer.max, zoomer.goal));
    var s = this._xscale;
    if (Math.abs(zoomer.goal - s) > 0.1) {
        zoomer.scaleAbout(s + (zoomer.goal - s) / 5, zoomer.stageX(), zoomer.stageY());
    }
};
trace("pan_zoom ready, stage " + Stage.width + " x " + Stage.height);
