Shader "Min" { SubShader { Pass { } } }
