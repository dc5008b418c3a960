x = a && b || !c ? d : e, f;
o.p += 1; o[k] -= 2; x = i++ + --j;
delete o.p; typeof y; void 0; x = a instanceof B;
