SNNS pattern definition file V1.4

No. of patterns : 3
No. of input units : 4
No. of output units : 0

% comment
1 0.5 -0.25 1e-3
	0 0 0 1
 9 9 9 9
1 1
