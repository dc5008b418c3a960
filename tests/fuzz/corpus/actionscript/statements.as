switch (x) { case 1: a(); break; default: b(); }
for (var k in o) { if (k) break; else continue; }
do { i--; } while (i > 0)
