# fish completion for quorvin-query: its options and the values of those that take one.
complete -c quorvin-query -l batch -r -F -d 'One vehicle per line of FILE (- for standard input)'
complete -c quorvin-query -l json -d 'One JSON object per vehicle per line'
complete -c quorvin-query -l first -d "Only the first violation's detail, as the window shows it"
complete -c quorvin-query -l quiet -d "Leave the query's log out"
complete -c quorvin-query -l timeout -x -d 'Give a vehicle up after SECONDS'
complete -c quorvin-query -l jobs -x -a '1 2 4 8 16' -d 'Query up to N vehicles at once'
complete -c quorvin-query -l delay -x -d 'Start the vehicles at least MS milliseconds apart'
complete -c quorvin-query -l deadline -x -d 'End the whole run after SECONDS'
complete -c quorvin-query -l keep-trying -d 'Query every vehicle, even with the site down'
complete -c quorvin-query -l fail-on-violation -d 'Exit status 3 for an unprocessed violation'
complete -c quorvin-query -l config -r -F -d "The config.ini to take the site's names from"
complete -c quorvin-query -s h -l help -d 'Show the help'
complete -c quorvin-query -l version -d 'Show the version'
