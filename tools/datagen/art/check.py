import sys,re
for fn in sys.argv[1:]:
  cur=None; rows=[]
  for i,l in enumerate(open(fn),1):
    l=l.rstrip('\n')
    if l.startswith('sprite '): cur=l; rows=[]; continue
    if l=='end' and cur:
      ws={len(r) for r in rows}
      if len(ws)!=1: print(fn,cur,'widths',[(j,len(r)) for j,r in enumerate(rows)])
      cur=None; continue
    if cur: rows.append(l)
