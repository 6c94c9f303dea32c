#!/usr/bin/python3
"""Writes dBase tables of older layouts with python3-dbf, as another program would.

Usage: write_dbf.py SPEC.json
SPEC: [{"path": "...", "fields": "IDCERERE N(10,0); NUME C(32); CEREDATA D", "rows": [[1, "ŞTEFAN", "2010-03-01"], ...]}]
Dates are given as "YYYY-MM-DD" (null for none); texts are written in Windows-1250.
"""
import datetime
import json
import sys

import dbf

for spec in json.load(open(sys.argv[1], encoding="utf-8")):
    table = dbf.Table(spec["path"], spec["fields"], codepage="cp1250", dbf_type="db3")
    table.open(dbf.READ_WRITE)
    kinds = [table.field_info(name).field_type for name in table.field_names]
    for row in spec["rows"]:
        values = []
        for kind, value in zip(kinds, row):
            if value is not None and kind == dbf.FieldType.DATE:
                value = datetime.date.fromisoformat(value)
            values.append(value)
        table.append(tuple(values))
    table.close()
