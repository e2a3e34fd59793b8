SNNS pattern definition file V1.4
generated at Mon Apr 25 17:47:12 1994


No. of patterns : 4
No. of input units : 2
No. of output units : 1

# Input pattern 1:
0 0
# Output pattern 1:
0
# Input pattern 2:
0 1
1
1 0 1
1 1 0
