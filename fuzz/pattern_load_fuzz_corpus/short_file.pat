No. of patterns : 5
No. of input units : 3
No. of output units : 2
1 0 1 0.5 0.5
0 1 0 1 0
