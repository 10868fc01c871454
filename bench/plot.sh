#!/usr/bin/env bash
# Draws the comparisons of one run of lista_bench as SVG plots with gnuplot: for each key regime
# and workload, the list's time over each peer's (std::multimap, the sorted vector, boost's
# flat_multimap, absl's btree_multimap) against the number of records, each the median of the
# ratios within passes with their interquartile range as error bars, and a line at 1: below it
# the list is faster.
#   bench/plot.sh DATA_FILE ABOUT PREFIX
# DATA_FILE is what lista_bench --data= wrote; ABOUT (the flags, the allocator, the commit) goes
# into every title with the number of passes the data file states; the plots are
# PREFIX-WORKLOAD-REGIME.svg. The sizes on the x axis are those of the data. Exits 1 when gnuplot
# fails or the data has no ratios.
set -u
data=$1 about=$2 prefix=$3
passes=$(sed -n 's/^# passes //p' "$data")
pairs=$(awk '$1 == "ratio" && $4 ~ /^list\// { print $2, $3 }' "$data" | sort -u)
[ -n "$pairs" ] || { echo "plot: no ratios in $data" >&2; exit 1; }
sizes=$(awk '$1 == "ratio" { print $5 }' "$data" | sort -n -u)
xtics=$(echo "$sizes" | paste -sd, -)
xmax=$(echo "$sizes" | tail -1)
status=0
while read -r regime workload; do
  plots="1 with lines lw 1 dt 2 lc rgb '#555555' notitle"
  for peer in multimap vector flat btree; do
    grep -q "^ratio $regime $workload list/$peer " "$data" || continue
    case $peer in
      multimap) style="lw 2 lc rgb '#2471a3' pt 5" label="list / std::multimap" ;;
      vector) style="lw 2 lc rgb '#1e8449' pt 9" label="list / sorted vector" ;;
      flat) style="lw 2 lc rgb '#b9770e' pt 11" label="list / boost flat_multimap" ;;
      btree) style="lw 2 lc rgb '#7d3c98' pt 13" label="list / absl btree_multimap" ;;
    esac
    plots="$plots, '< grep \"^ratio $regime $workload list/$peer \" $data' using 5:6:7:8"
    plots="$plots with yerrorlines $style title '$label'"
  done
  gnuplot <<GNUPLOT || status=1
set terminal svg size 760,520 dynamic font 'sans,12' background rgb 'white' noenhanced
set output '$prefix-$workload-$regime.svg'
set title "$workload, $regime keys: list / peer, median and interquartile range within\
 passes\n$about, $passes passes"
set xlabel 'records in the container (n)'
set ylabel 'list time / peer time'
set logscale x 2
set xtics ($xtics)
set xrange [3.5:$xmax * 1.15]
set yrange [0:*]
set grid ytics lc rgb '#dddddd'
set key below
plot $plots
GNUPLOT
done <<<"$pairs"
exit "$status"
