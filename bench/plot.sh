#!/usr/bin/env bash
# Draws the timings of one run of lista_bench as SVG plots with gnuplot: one plot per workload,
# the time per operation against the number of records, one line per container with its
# interquartile range as error bars, the floor dashed.
#   bench/plot.sh DATA_FILE TITLE PREFIX
# DATA_FILE is what lista_bench --data= wrote; the plots are PREFIX-WORKLOAD.svg. Exits 1 when
# gnuplot fails or the data has no figures.
set -u
data=$1 title=$2 prefix=$3
workloads=$(awk '!/^#/ { print $1 }' "$data" | uniq)
[ -n "$workloads" ] || { echo "plot: no figures in $data" >&2; exit 1; }
status=0
for w in $workloads; do
  plots=""
  for c in list multimap vector floor; do
    grep -q "^$w $c " "$data" || continue
    case $c in
      list) style="lw 2 lc rgb '#c0392b' pt 7" label=list ;;
      multimap) style="lw 2 lc rgb '#2471a3' pt 5" label=std::multimap ;;
      vector) style="lw 2 lc rgb '#1e8449' pt 9" label="sorted vector" ;;
      floor) style="lw 2 dt 2 lc rgb '#555555' pt 1" label=floor
        [ "$w" = search ] && label="floor (copy-out of the record only)" ;;
    esac
    plots="${plots:+$plots, }'< grep \"^$w $c \" $data' using 3:4:5:6 with yerrorlines $style"
    plots="$plots title '$label'"
  done
  gnuplot <<GNUPLOT || status=1
set terminal svg size 720,450 dynamic font 'sans,13' background rgb 'white'
set output '$prefix-$w.svg'
set title '$w: $title'
set xlabel 'records in the container (n)'
set ylabel 'ns per operation on a record'
set logscale x 2
set xtics (4, 8, 16, 32, 64, 100)
set xrange [3.5:115]
set yrange [0:*]
set grid ytics lc rgb '#dddddd'
set key top left
plot $plots
GNUPLOT
done
exit "$status"
