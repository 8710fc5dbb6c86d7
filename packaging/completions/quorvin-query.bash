# bash completion for quorvin-query: its options, the values of those that take one, and the
# province characters for the first word of a vehicle.
_quorvin_query() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
        --batch)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -- "$cur") $(compgen -W "-" -- "$cur"))
            return ;;
        --config)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -- "$cur"))
            return ;;
        --timeout | --deadline | --jobs | --delay)
            COMPREPLY=()
            return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "--batch --json --first --quiet --timeout --jobs --delay
            --deadline --keep-trying --fail-on-violation --config --help --version" -- "$cur"))
        return
    fi
    COMPREPLY=($(compgen -W "京 津 冀 晋 蒙 辽 吉 黑 沪 苏 浙 皖 闽 赣 鲁 豫 鄂 湘 粤 桂 琼 渝
        川 贵 云 藏 陕 甘 青 宁 新 台" -- "$cur"))
}
complete -F _quorvin_query quorvin-query
