# Слова-паразиты: «типа» и «как бы» без собственного значения.
rule 13
entry 140i "Слово-паразит"
# report: Он типа устал.
# pass: Он устал.
record
  trigger типа/2
  pattern anchor 0 min 2: bound #520
  message "Слово-паразит%1! ничего не добавляет к смыслу"
end
record
  trigger бы/9
  pattern anchor 1 min 3: "как" bound #5 ?568
  message "Слова-паразиты%1!%2! ничего не добавляют к смыслу"
end
